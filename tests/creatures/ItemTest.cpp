// Items, sea mines, oysters and balloons on the small fish stage (x -10..10, y -5..5, middle 0).

#include <gtest/gtest.h>

#include <string>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "creatures/BalloonManager.h"
#include "creatures/FishStage.h"
#include "creatures/Item.h"
#include "creatures/ItemTrigger.h"
#include "creatures/PearlController.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "services/AdsvertMachine.h"

using namespace murkwell;
using namespace murkwell::fishtest;

namespace {

// A seed whose first integer draw from 0..99 is `value`.
std::uint64_t SeedDrawing(int value) {
  // Seeds are tried upwards from 1 until the first draw fits. The search itself uses up that draw,
  // so a caller must seed again with the result for its next draw to be `value`. There is no upper
  // bound: a value outside 0..99 would never be found.
  for (std::uint64_t seed = 1;; ++seed) {
    Random::Seed(seed);
    if (Random::Range(0, 100) == value) return seed;
  }
}

class ItemTest : public FishStage {
 protected:
  void SetUp() override {
    FishStage::SetUp();
    // The tests count plays of these two sounds by name, so a clip stands under each name before
    // any item can ask for it.
    for (const char* name : {AudiosName::SE_MINE_EXPLODE, AudiosName::SE_OYSTERBITE})
      assets.AddSilentWav(std::string("Audios/") + name, 0.1);
  }
  void TearDown() override { Resources::Clear(); }

  // The type is set after Item is added, so callers must let a frame run, or activate the parent,
  // only once this has returned. With a parent at the origin, `at` is also the item's local
  // position.
  Item& MakeItem(const std::string& name, ItemType type, Vector3 at, Transform* parent = nullptr) {
    GameObject& go = h.Create(name, parent);
    go.SetTag("Item");
    go.transform().SetPosition(at);
    go.AddComponent<CircleCollider2D>().radius = 0.3f;
    Item& item = go.AddComponent<Item>();
    item._itemType = type;
    return item;
  }
  Item& MakeMine(Vector3 at) {
    Item& mine = MakeItem("Mine", ItemType::Boom, at);
    mine.gameObject().AddComponent<ItemTrigger>();
    return mine;
  }
};

// --- sea mines -----------------------------------------------------------------------------------

TEST_F(ItemTest, AFishSetsAMineOffOnFiftyOneDrawsOfAHundredThePlayerAlways) {
  int exploded = 0;
  for (int draw = 0; draw < 100; ++draw) {
    // A Ref, because the blast may remove the fish; the Ref then tests false instead of dangling.
    Ref<Fish> fish = StillFish("Fish", FishSize::Big, {0, 4, 0});
    Ref<GameObject> mine = MakeMine({0, 0, 0}).gameObject();
    // This frame runs with the fish four units above the mine, so the meeting happens in the later
    // step and not before the seed is set.
    h.Step();
    // The next integer draw is the mine's.
    Random::Seed(SeedDrawing(draw));
    fish->transform().SetPosition({0, 0, 0});
    h.Step();
    const bool off = !mine;
    // Draws 0 to 50 set the mine off and 51 to 99 leave it, so 50 is the last draw that explodes.
    EXPECT_EQ(off, draw <= 50) << "draw " << draw;
    EXPECT_EQ(!fish || fish->IsDead(), off) << "draw " << draw << ": the fish dies with the blast";
    exploded += off;
    // Whatever survived is removed and a frame is run, so a leftover mine at the origin can't meet
    // the next round's fish.
    if (fish) Destroy(fish->gameObject());
    if (mine) Destroy(*mine);
    h.Step();
  }
  EXPECT_EQ(exploded, 51);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_MINE_EXPLODE), 51);

  // The player sets it off whatever its size and whatever the draw.
  PlayerController& player = MakePlayer(FishSize::Big, {0, 4, 0});
  Ref<GameObject> mine = MakeMine({0, 0, 0}).gameObject();
  h.Step();
  // 99 is a draw on which the mine ignored the fish in the loop above, so an explosion here can't
  // come from luck.
  Random::Seed(SeedDrawing(99));
  player.transform().SetPosition({0, 0, 0});
  h.Step();
  EXPECT_FALSE(mine);
  // The count was not cleared: 51 from the loop plus this one.
  EXPECT_EQ(SoundsNamed(AudiosName::SE_MINE_EXPLODE), 52);
}

// --- oysters -------------------------------------------------------------------------------------

TEST_F(ItemTest, AMonsterSurvivesAClosingOysterABigFishDoesNot) {
  GameObject& go = h.Create("Oyster");
  // Inactive while it is being set up, so the controller starts with the times and percentage
  // below and not with its defaults.
  go.SetActive(false);
  go.AddComponent<CircleCollider2D>().radius = 1.0f;
  PearlController& oyster = go.AddComponent<PearlController>();
  // Equal limits take the chance out of the opening time, which lets the test stop at exact
  // moments.
  oyster._timeToOpenMin = oyster._timeToOpenMax = 1;  // shut 1 s, open 0.5 s
  oyster._percentHavePearl = 0;
  go.SetActive(true);
  // Both fish are 0.3 from the middle of a shell of radius 1, so only their size can decide who is
  // bitten.
  Fish& monster = StillFish("Monster", FishSize::Monster, {0.3f, 0, 0});
  Fish& big = StillFish("Big", FishSize::Big, {-0.3f, 0, 0});

  // Open at 1 s: nobody is bitten while it opens or stands open.
  Seconds(1.4f);
  EXPECT_FALSE(big.IsDead());
  // It snaps shut at 1.5 s.
  Seconds(0.3f);
  // 1.4 + 0.3 = 1.7 s, past the snap.
  EXPECT_TRUE(big.IsDead());
  EXPECT_FALSE(monster.IsDead());
  EXPECT_EQ(SoundsNamed(AudiosName::SE_OYSTERBITE), 2) << "the Monster hears the snap too";
}

TEST_F(ItemTest, APearlLeftInTheShellIsLostWhenItShutsAndAnEndedStageIsNotBitten) {
  GameObject& go = h.Create("Oyster");
  go.SetActive(false);
  go.AddComponent<CircleCollider2D>().radius = 1.0f;
  PearlController& oyster = go.AddComponent<PearlController>();
  oyster._timeToOpenMin = oyster._timeToOpenMax = 1;
  // A certain pearl; the choice between white and black stays open, and the test doesn't depend on
  // it.
  oyster._percentHavePearl = 100;
  Item& white = MakeItem("White", ItemType::Pearl, {0, 0.2f, 0}, &go.transform());
  Item& black = MakeItem("Black", ItemType::Pearl, {0, 0.2f, 0}, &go.transform());
  oyster._listPrefaps = {white.gameObject(), black.gameObject()};
  go.SetActive(true);

  Seconds(1.3f);  // open, a pearl shown
  ASSERT_TRUE(oyster._currentItem);
  // Kept apart from `_currentItem`, so the pearl itself can still be checked after the shell has
  // shut.
  Ref<GameObject> pearl = oyster._currentItem;
  EXPECT_TRUE(pearl->activeSelf());
  EXPECT_EQ(pearl->transform().localPosition().y, 0.2f);

  // Set while the shell stands open, so the coming snap is the first thing to meet the ended
  // stage.
  manager->IsGameEnd = true;
  Fish& fish = StillFish("Fish", FishSize::Small, {0, 0, 0});
  Seconds(0.4f);  // shut at 1.65 s
  EXPECT_FALSE(pearl) << "the pearl nobody took is lost";
  EXPECT_FALSE(fish.IsDead()) << "an ended stage is never bitten";
}

// --- balloons ------------------------------------------------------------------------------------

class BalloonTest : public ItemTest {
 protected:
  BalloonManager& MakeBalloon() { return h.Create("Balloon").AddComponent<BalloonManager>(); }
};

TEST_F(BalloonTest, ABalloonOnTheRightDriftsLeftAndRemovesItsItemAtTheEnd) {
  Item& item = MakeItem("Star", ItemType::StarFish, {6, 6, 0});
  BalloonManager& balloon = MakeBalloon();
  Ref<GameObject> balloonObject = balloon.gameObject(), itemObject = item.gameObject();
  int ended = 0;
  // Nobody eats the star here: the event is expected to fire once for an item that leaves with its
  // balloon too.
  item.ItemGotEat.Add([&](Item*) { ++ended; });
  // The drift takes 2 s for 4 units. After 115 frames of 1/60 s it has covered about 3.83, so x is
  // near 2.17, inside the 0.2 allowed; the end comes at frame 120, within the 0.2 s run
  // afterwards.
  balloon.AddItem(item, 2, 2, 4);
  EXPECT_EQ(&item.transform().parent()->gameObject(), balloonObject.get());

  float lowest = 100;
  for (int frame = 0; frame < 115; ++frame) {
    h.Step();
    // Sampled every frame, since a dip in the middle of the drift would not show in the final
    // position.
    lowest = std::min(lowest, balloonObject->transform().position().y);
  }
  EXPECT_NEAR(balloonObject->transform().position().x, 2.0f, 0.2f) << "4 units towards the middle";
  EXPECT_GE(lowest, 5.75f - 1e-3f) << "never below 0.75 above the water line (top 5)";

  Seconds(0.2f);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(balloonObject);
  EXPECT_FALSE(itemObject);
}

TEST_F(BalloonTest, ABalloonWhoseItemIsTakenFliesUpAndGoes) {
  Item& item = MakeItem("Star", ItemType::StarFish, {-6, 6, 0});
  BalloonManager& balloon = MakeBalloon();
  Ref<GameObject> balloonObject = balloon.gameObject();
  // A 10 s drift covers only about 0.2 units in the first half second. The whole test lasts 2.6 s,
  // so the balloon's removal can't be the normal end of its drift.
  balloon.AddItem(item, 10, 10, 4);
  Seconds(0.5f);
  const float y = balloonObject->transform().position().y;
  const float x = balloonObject->transform().position().x;
  EXPECT_GT(x, -6.0f) << "on the left it drifts right";

  item.GetInto({-6, 0, 0});
  Seconds(1.0f);
  ASSERT_TRUE(balloonObject);
  EXPECT_GT(balloonObject->transform().position().y, y + 3);
  // Another second of drift would have added about 0.4, well over the tolerance.
  EXPECT_NEAR(balloonObject->transform().position().x, x, 0.05f) << "the drift stopped";
  Seconds(1.1f);
  EXPECT_FALSE(balloonObject);
}

// --- the time-item swap --------------------------------------------------------------------------

struct SwapCase {
  // The first three fields are the input, `becomesTime` the expected outcome.
  GameMode mode;
  int stage;
  bool isSpawnTimeItem;
  bool becomesTime;
};

class TimeItemSwapTest : public ItemTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(TimeItemSwapTest, AStarFishBecomesATimeItemByModeAndStage) {
  const SwapCase& c = GetParam();
  // The template must exist before the swap asks for it. Its own order, 3, differs from the
  // item's, so the check for 8 shows that 7 + 1 was used and not 3 + 1.
  assets.AddFile("templates/Prefaps/TimerSprite.json",
                 R"({"components": [{"type": "SpriteRenderer", "sortingOrder": 3}]})");
  // Mode and stage are in place before the step in which the item decides.
  AdsvertMachine::Instance()->CurrentGameMode = c.mode;
  CommonDefine::SetCurrentStage(c.stage);

  Item& star = MakeItem("Star", ItemType::StarFish, {0, 0, 0});
  star.isSpawnTimeItem = c.isSpawnTimeItem;
  SpriteRenderer& own = star.gameObject().AddComponent<SpriteRenderer>();
  own.SetSortingOrder(7);
  h.Step();
  // The instance is shared between tests, so the mode is put back before the assertions, one of
  // which can leave the test early.
  AdsvertMachine::Instance()->CurrentGameMode = GameMode::Normal;

  EXPECT_EQ(star.TypeOfItem(), c.becomesTime ? ItemType::Time : ItemType::StarFish);
  EXPECT_EQ(own.enabled(), !c.becomesTime) << "the star fish's own sprite hides";
  // An assertion that stops the test, because GetChild(0) below needs the child to be there.
  ASSERT_EQ(star.transform().childCount(), c.becomesTime ? 1 : 0);
  if (c.becomesTime) {
    const Transform& timer = star.transform().GetChild(0);
    EXPECT_TRUE(timer.gameObject().activeSelf());
    EXPECT_EQ(timer.localPosition().x, 0);
    EXPECT_EQ(timer.gameObject().GetComponent<SpriteRenderer>()->sortingOrder(), 8) << "the item's order, raised by 1";
  }
}

// In Normal mode the flag alone decides, on stage 5 as on 54. In TimeAttack the stage decides: 53
// still swaps without the flag, and 54 doesn't swap even with it.
INSTANTIATE_TEST_SUITE_P(ByModeAndStage, TimeItemSwapTest,
                         ::testing::Values(SwapCase{GameMode::Normal, 5, false, false},
                                           SwapCase{GameMode::Normal, 5, true, true},
                                           SwapCase{GameMode::TimeAttack, 5, false, true},
                                           SwapCase{GameMode::TimeAttack, 53, false, true},
                                           SwapCase{GameMode::TimeAttack, 54, false, false},
                                           SwapCase{GameMode::TimeAttack, 54, true, false},
                                           SwapCase{GameMode::Normal, 54, true, true}));

// --- bad input -----------------------------------------------------------------------------------

struct BadItem {
  // Also becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  const char* object;  // one object of a scene file
  const char* where;   // the JSON path the message names
};

class BadItemSceneTest : public ItemTest, public ::testing::WithParamInterface<BadItem> {};

TEST_P(BadItemSceneTest, IsRefusedWithTheFileAndThePlace) {
  // The case's object is the only one in the scene, which is why each expected path starts with
  // /objects/0.
  assets.AddFile("scenes/BadItems.json", std::string(R"({"objects": [)") + GetParam().object + "]}");
  const LogCapture& log = h.log;
  EXPECT_EQ(ReadAssetScene("BadItems"), nullptr);
  // File and place must appear in the same log line; two lines naming one each don't count.
  bool named = false;
  for (const LogLine& line : log.lines)
    named |= line.text.find("BadItems.json") != std::string::npos && line.text.find(GetParam().where) != std::string::npos;
  EXPECT_TRUE(named) << (log.lines.empty() ? "nothing logged" : log.lines.back().text);
}

// A path goes down to the faulty element itself: the final 0 in the pearl case is the index inside
// `_listPrefaps`.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadItemSceneTest,
    ::testing::Values(BadItem{"UnknownKind", R"({"components": [{"type": "Item", "_itemType": 13}]})", "/objects/0/components/0/_itemType"},
                      BadItem{"MissingTemplate", R"({"template": "Prefaps/Items/NoSuchItem"})", "/objects/0"},
                      BadItem{"MissingReference", R"({"components": [{"type": "Item", "_stunImg": {"ref": "nowhere"}}]})", "/objects/0/components/0/_stunImg"},
                      BadItem{"MissingPearlReference", R"({"components": [{"type": "PearlController", "_listPrefaps": [{"ref": "gone"}]}]})", "/objects/0/components/0/_listPrefaps/0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
