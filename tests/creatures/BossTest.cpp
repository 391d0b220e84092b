// The boss fight on the player test stage (x -10..10, y -5..5, a camera over the middle): a boss
// built in code with its tail, mouth, stun stars, alarm mark, health bar, mushroom template and
// mine spawner, and the real player with its mouth.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "creatures/BossBomb.h"
#include "creatures/BossController.h"
#include "creatures/Item.h"
#include "creatures/TailController.h"
#include "core/CommonDefine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/render/Sprite.h"
#include "play/PlayerTest.h"
#include "spawning/SpawnStarFish.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

using Move = BossController::UpdateMoveType;

// Where the player waits out of the way: clear of the mines' spawn points and the boss.
constexpr Vector3 kParking{-3, 4.2f, 0};

struct BossSpec {
  Vector3 at{5, 0, 0};
  Vector2 speed{3, 0};          // a level wander, slow enough to keep track of
  int bites = 5;
  bool shouldGetEat = true;
  int lives = 15;
  bool autoReactive = true;     // the tail grows back a second after a bite
};

class BossTest : public PlayerStage {
 protected:
  void SetUp() override {
    PlayerStage::SetUp();
    Sprite body;
    body.name = "Test/Boss";
    body.width = 200;
    body.height = 100;  // 2 x 1 units
    bodySprite = &SpriteAtlas::Add(body);
  }
  void TearDown() override { Resources::Clear(); }

  // The boss, built before the stage's first frame like a scene's own objects.
  BossController& MakeBoss(const BossSpec& spec = {}) {
    GameObject& root = h.Create("BossRoot");
    mines = &root.AddComponent<SpawnStarFish>();
    mines->Type = SpawnStarFish::MoveType::MoveToBottom;
    mines->_minTimeSpawn = mines->_maxTimeSpawn = 1000;  // only the boss asks for mines here
    mines->_rateSpawn = 2;
    mines->_spawnPointList = {{-8, 4, 0}, {8, 4, 0}, {-8, -4, 0}};
    mines->_timeFrom = mines->_timeTo = 1;
    mines->_distanceFrom = mines->_distanceTo = 0;

    GameObject& mine = h.Create("Mine", &root.transform());
    mine.SetActive(false);
    mine.SetTag("Item");
    mine.AddComponent<CircleCollider2D>().radius = 0.3f;
    mine.AddComponent<Item>()._itemType = ItemType::Boom;
    mine.AddComponent<BossBomb>();
    mines->_starFishPrefaps = *mine.GetComponent<Item>();

    GameObject& mushroom = h.Create("Mushroom", &root.transform());
    mushroom.SetActive(false);
    mushroom.SetTag("Item");
    mushroom.AddComponent<CircleCollider2D>().radius = 0.3f;
    mushroom.AddComponent<Item>()._itemType = ItemType::Mushroom;

    GameObject& go = h.Create("Boss", &root.transform());
    go.SetTag("Fish");
    go.transform().SetPosition(spec.at);
    go.AddComponent<SpriteRenderer>().SetSprite(bodySprite);
    go.AddComponent<Animator>().SetController(
        States("Test/Fish", {"Move_01", "Turn_01", "Eat_01", "Attack_01", "Defense_01", "BackToNormal_01"}));
    go.AddComponent<FishAnimator>();
    go.AddComponent<EdgeCollider2D>().points = {{-1, 0}, {1, 0}};
    BossController& boss = go.AddComponent<BossController>();
    boss._fishSize = FishSize::Monster;
    boss._limitSpeedMove = spec.speed;
    boss._defaultFactor = 1;
    boss._rangeTimeChangeDirection = {100, 100};
    boss.TotalLife = spec.lives;
    boss.ShouldGetEat = spec.shouldGetEat;
    boss.MushRoomItem = *mushroom.GetComponent<Item>();
    boss.SpawnBoom = *mines;

    GameObject& tailObject = h.Create("Tail", &go.transform());
    tailObject.SetTag("Fish");
    tailObject.transform().SetLocalPosition({-1.3f, 0, 0});
    tailObject.AddComponent<CircleCollider2D>().radius = 0.3f;
    tail = &tailObject.AddComponent<TailController>();
    tail->TotalBiteRemain = spec.bites;
    tail->ShouldAutoReactive = spec.autoReactive;
    boss.Tail = *tail;

    GameObject& mouth = h.Create("BossMouth", &go.transform());
    mouth.transform().SetLocalPosition({1.1f, 0, 0});
    mouth.AddComponent<CircleCollider2D>().radius = 0.4f;
    mouth.AddComponent<FishEatArea>()._fish = boss;
    boss.EatArea = mouth;

    GameObject& stun = h.Create("Stun", &go.transform());
    boss.ParticleStun = stun;
    GameObject& mark = h.Create("Alarm", &go.transform());
    boss.EmotionMark = mark;
    tail->EmotionMark = mark;

    GameObject& bar = h.Create("Bar", &go.transform());
    bar.transform().SetLocalPosition({0, 1.2f, 0});
    bar.transform().SetLocalScale({1.5f, 1.5f, 1});
    GameObject& fill = h.Create("Fill", &bar.transform());
    fill.transform().SetLocalScale({0.8f, 1, 1});
    boss.HeathProcess = fill.transform();
    return boss;
  }

  // The stage with its player landed and protected, and the boss through its 2 s intro.
  BossController& Fight(const BossSpec& spec = {}) {
    PlayerController* made = nullptr;
    BossController* boss = nullptr;
    PlayerSpec playerSpec;
    playerSpec.maximumExperience = 1e6f;
    playerSpec.startPoint = {-6, 0, 0};
    made = &MakeStage(playerSpec);
    boss = &MakeBoss(spec);
    player = made;
    LandAndProtect();
    return *boss;
  }

  // Puts the player so that its mouth is on `at` (the mouth sits 0.4 ahead of its centre).
  void MouthOn(Vector3 at) {
    Transform& t = player->transform();
    Transform* mouth = nullptr;
    for (int i = 0; i < t.childCount(); ++i)
      if (t.GetChild(i).gameObject().name() == "Mouth") mouth = &t.GetChild(i);
    ASSERT_NE(mouth, nullptr);
    t.SetPosition(t.position() + (at - mouth->position()));
    h.Step(2);
  }
  void PlayerTo(Vector3 at) {
    player->transform().SetPosition(at);
    h.Step();
  }

  std::vector<BossBomb*> LiveMines() const {
    std::vector<BossBomb*> out;
    for (BossBomb* bomb : FindObjectsOfType<BossBomb>())
      if (!bomb->gameObject().IsDestroyed()) out.push_back(bomb);
    return out;
  }
  std::vector<Item*> Mushrooms() const {
    std::vector<Item*> out;
    for (Item* item : FindObjectsOfType<Item>())
      if (item->TypeOfItem() == ItemType::Mushroom && !item->IsGet() && !item->gameObject().IsDestroyed())
        out.push_back(item);
    return out;
  }
  // A mine set down on the boss's body.
  void MineOnBoss(BossController& boss) {
    std::vector<BossBomb*> live = LiveMines();
    ASSERT_FALSE(live.empty());
    live.front()->transform().SetPosition(boss.transform().position());
    h.Step(2);
  }
  static float BarScale(const BossController& boss) { return boss.HeathProcess->parent()->localScale().x; }
  static float Fill(const BossController& boss) { return boss.HeathProcess->localScale().x; }
  // The bite, then the wait for the turn: a hunter.
  void BiteAndWaitForTheHunt(BossController& boss) {
    MouthOn(tail->transform().position());
    PlayerTo(kParking);
    h.StepSeconds(1.0f);
    ASSERT_EQ(boss.Type, Move::SeekPlayer);
  }
  // Every mushroom of the fan eaten, one after another.
  int EatMushrooms(int most) {
    int eaten = 0;
    for (Item* m : Mushrooms()) {
      if (eaten == most) break;
      MouthOn(m->transform().position());
      ++eaten;
    }
    h.StepSeconds(1.0f);  // the spores reach the boss
    return eaten;
  }

  const Sprite* bodySprite = nullptr;
  PlayerController* player = nullptr;
  SpawnStarFish* mines = nullptr;
  TailController* tail = nullptr;
};

// --- a whole cycle -------------------------------------------------------------------------------

TEST_F(BossTest, ACycleBiteChaseMineStunMushroomsEscapeAndReturnWithTheTail) {
  BossController& boss = Fight({.autoReactive = false});
  // The intro: standing, then wandering, with the bar hidden and the first mines laid.
  EXPECT_EQ(boss.Type, Move::Normal);
  EXPECT_EQ(BarScale(boss), 0.0f);
  EXPECT_EQ(LiveMines().size(), 2u);

  // 1. A tail bite: the player's mouth takes it, the tail hides, the boss turns on the player.
  const int smallSounds = SoundsNamed(AudiosName::SE_EAT_SMALL);
  MouthOn(tail->transform().position());
  EXPECT_FALSE(tail->gameObject().activeSelf());
  EXPECT_EQ(tail->CurrentBiteRemain, 4);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_EAT_SMALL), smallSounds + 1);
  EXPECT_EQ(boss.Type, Move::Normal) << "it turns a moment after the bite";
  PlayerTo(kParking);
  h.StepSeconds(1.0f);
  EXPECT_EQ(boss.Type, Move::SeekPlayer);
  const float before = (boss.transform().position() - player->transform().position()).Magnitude();
  h.StepSeconds(0.5f);
  EXPECT_LT((boss.transform().position() - player->transform().position()).Magnitude(), before - 1) << "it hunts";

  // 2. The hunter meets a mine: stunned, bar up, mouth off, five mushrooms, a blast and a shake;
  //    the one mine left brings a new pair.
  const int blasts = SoundsNamed(AudiosName::SE_MINE_EXPLODE);
  MineOnBoss(boss);
  EXPECT_EQ(boss.Type, Move::Stand);
  EXPECT_TRUE(boss.ParticleStun->activeSelf());
  EXPECT_FALSE(boss.EatArea->activeSelf());
  EXPECT_FLOAT_EQ(BarScale(boss), 1.5f);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_MINE_EXPLODE), blasts + 1);
  EXPECT_EQ(Mushrooms().size(), 5u);
  EXPECT_EQ(LiveMines().size(), 3u) << "one left, so two more";

  // 3. Three mushrooms eaten during the stun: three lives, the fill down by 3/15.
  h.StepSeconds(1.0f);  // the fan has flown out
  EXPECT_EQ(EatMushrooms(3), 3);
  EXPECT_EQ(boss.TotalLifeRemain, 12);
  EXPECT_NEAR(Fill(boss), 0.8f * 12 / 15, 1e-5f);

  // 4. The stun ends: it flees the way it faces, out past the edge; 2 s later it is back with
  //    its tail, and the tail's count is where the bite left it.
  PlayerTo(kParking);
  h.StepSeconds(3.5f);
  EXPECT_EQ(boss.Type, Move::Escape);
  EXPECT_EQ(BarScale(boss), 0.0f);
  EXPECT_TRUE(boss.EatArea->activeSelf());
  EXPECT_FALSE(boss.ParticleStun->activeSelf());
  ASSERT_TRUE(h.StepUntil([&] { return boss.Type == Move::Stand; }, 30)) << "out past the edge";
  EXPECT_GT(std::fabs(boss.transform().position().x), 8.0f);
  EXPECT_FALSE(tail->gameObject().activeSelf()) << "still tailless while it is away";
  h.StepSeconds(2.1f);
  EXPECT_EQ(boss.Type, Move::Normal);
  EXPECT_TRUE(tail->gameObject().activeSelf());
  EXPECT_EQ(tail->CurrentBiteRemain, 4);
}

TEST_F(BossTest, MushroomsEatenWhileTheBossIsNotStandingCostNothing) {
  BossController& boss = Fight();
  // Wandering, then hunting: a mushroom reaction reaches it but takes no life.
  for (Move state : {Move::Normal, Move::SeekPlayer}) {
    boss.Type = state;
    player->GetMushroom(nullptr, player->transform().position());
    h.StepSeconds(1.5f);
    EXPECT_EQ(boss.TotalLifeRemain, 15) << static_cast<int>(state);
  }
  // A mine on a boss that is not hunting is spent without a stun.
  boss.Type = Move::Normal;
  Ref<BossBomb> mine = LiveMines().front();
  MineOnBoss(boss);
  EXPECT_FALSE(mine) << "spent";
  EXPECT_EQ(boss.Type, Move::Normal);
  EXPECT_FALSE(boss.ParticleStun->activeSelf());
  EXPECT_TRUE(Mushrooms().empty());
}

// --- the last bite ---------------------------------------------------------------------------------

struct LastBite {
  const char* name;
  bool stunned;        // the boss stands stunned when the bite lands
  int livesAfter;
  Move stateAfter;
};

class BossLastBiteTest : public BossTest, public ::testing::WithParamInterface<LastBite> {};

TEST_P(BossLastBiteTest, ShowsTheAlarmThenShrinksTheOwnerWhichCostsALifeOnlyWhileItStands) {
  BossController& boss = Fight({.bites = 1});
  if (GetParam().stunned) {
    BiteAndWaitForTheHunt(boss);  // uses the one bite: the next is a last bite again
    MineOnBoss(boss);
    ASSERT_EQ(boss.Type, Move::Stand);
    h.StepSeconds(1.1f);  // the tail's lone bite ended long ago; show it for another
    tail->gameObject().SetActive(true);
  }
  MouthOn(tail->transform().position());
  ASSERT_EQ(tail->CurrentBiteRemain, GetParam().stunned ? -1 : 0);
  EXPECT_TRUE(boss.EmotionMark->activeSelf()) << "the alarm shows at once";
  const int lives = boss.TotalLifeRemain;
  h.StepSeconds(0.4f);
  EXPECT_EQ(boss.TotalLifeRemain, lives) << "not yet";
  h.StepSeconds(0.2f);
  EXPECT_FALSE(boss.EmotionMark->activeSelf());
  EXPECT_EQ(boss.TotalLifeRemain, GetParam().livesAfter);
  EXPECT_EQ(boss.Type, GetParam().stateAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, BossLastBiteTest,
                         ::testing::Values(LastBite{"StandingStunned", true, 14, Move::Stand},
                                           // No life: it hunts instead, so a used-up tail still leads on.
                                           LastBite{"Wandering", false, 15, Move::SeekPlayer}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the endings ----------------------------------------------------------------------------------

class BossEndingTest : public BossTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BossEndingTest, TheLastLifeShrinksItAndTheStageIsWon) {
  const bool swallowed = GetParam();
  BossController& boss = Fight({.shouldGetEat = swallowed, .lives = 2});
  BiteAndWaitForTheHunt(boss);
  MineOnBoss(boss);
  h.StepSeconds(1.0f);
  const int shrinks = SoundsNamed(AudiosName::SE_FISHSHRINK);
  for (Item* m : Mushrooms()) {
    if (boss.TotalLifeRemain == 0) break;
    MouthOn(m->transform().position());
    h.StepUntil([&] { return Mushrooms().empty() || boss.TotalLifeRemain == 0; }, 0.3f);
  }
  ASSERT_TRUE(h.StepUntil([&] { return boss.TotalLifeRemain == 0; }, 2));
  EXPECT_EQ(SoundsNamed(AudiosName::SE_FISHSHRINK), shrinks + 1);
  EXPECT_FALSE(manager->IsPlayingGame) << "the closing show has the stage";
  EXPECT_FALSE(player->ShouldUpdate());
  EXPECT_FALSE(boss.HeathProcess->parent()->gameObject().activeSelf());
  const float bossX = boss.transform().position().x;
  const float playerX = player->transform().position().x;
  Ref<BossController> alive = boss;

  h.StepSeconds(2.2f);  // level with it, the alarm, the shrink
  ASSERT_TRUE(alive);
  EXPECT_NEAR(std::fabs(boss.transform().localScale().x), 0.3f, 1e-4f);
  EXPECT_NEAR(player->transform().position().y, boss.transform().position().y, 1e-3f);
  EXPECT_FALSE(manager->IsGameEnd);

  h.StepSeconds(5.0f);
  EXPECT_TRUE(manager->IsGameEnd) << "the clear came";
  if (swallowed) {
    EXPECT_FALSE(alive) << "swallowed";
    EXPECT_EQ(manager->GetFishNumber(FishSize::Small), 1);
  } else {
    ASSERT_TRUE(alive);
    EXPECT_GT(std::fabs(player->transform().position().x - playerX), 30) << "the player chased it off";
    EXPECT_GT(std::fabs(boss.transform().position().x - bossX), 20);
  }
}

INSTANTIATE_TEST_SUITE_P(Both, BossEndingTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Swallowed" : "ChasedOff"; });

// --- the fan of mushrooms -------------------------------------------------------------------------

struct Fan {
  const char* name;
  float y;          // the boss's height on the stage (water -5..5, the boss 1 unit tall)
  int up, down;     // mushrooms thrown upwards and downwards
};

class BossFanTest : public BossTest, public ::testing::WithParamInterface<Fan> {};

TEST_P(BossFanTest, ThrowsItsFiveMushroomsAwayFromTheNearestEdge) {
  BossController& boss = Fight({.at = {4, GetParam().y, 0}, .speed = {0, 0}});
  boss.transform().SetPosition({4, GetParam().y, 0});
  const Vector3 from = boss.transform().position();
  boss.SpawnMushroom(from);
  h.StepSeconds(1.05f);
  int up = 0, down = 0;
  for (Item* m : Mushrooms()) {
    const float dy = m->transform().position().y - from.y;
    up += dy > 0.1f;
    down += dy < -0.1f;
  }
  EXPECT_EQ(up, GetParam().up);
  EXPECT_EQ(down, GetParam().down);
}

INSTANTIATE_TEST_SUITE_P(Cases, BossFanTest,
                         ::testing::Values(Fan{"NearTheTop", 4.4f, 0, 5}, Fan{"NearTheBottom", -4.4f, 5, 0},
                                           Fan{"Middle", 0, 3, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- mines ----------------------------------------------------------------------------------------

TEST_F(BossTest, OneMineLeftOrNoneBringsANewBatchTwoLeftDoNot) {
  BossController& boss = Fight();
  ASSERT_EQ(LiveMines().size(), 2u);
  // Through the spawner: one of two spent leaves one, and two more come at once.
  LiveMines().front()->GetComponent<Item>()->RemoveItem();
  h.Step();
  EXPECT_EQ(LiveMines().size(), 3u);
  // The spawner's count as the boss hears it: a batch (of two) for one or none, none for two.
  struct Case {
    int remain;
    std::size_t more;
  };
  for (Case c : {Case{2, 0}, Case{1, 2}, Case{0, 2}}) {
    const std::size_t before = LiveMines().size();
    boss.ItemQuantityChange(c.remain);
    h.Step();
    EXPECT_EQ(LiveMines().size(), before + c.more) << c.remain;
  }
}

// --- bad files --------------------------------------------------------------------------------------

struct BadBoss {
  const char* name;
  const char* objects;  // the objects of a scene file
  const char* where;    // the JSON path the message names
};

class BadBossSceneTest : public ::testing::TestWithParam<BadBoss> {
 protected:
  TempStore store;
  TempAssets assets;
  Harness h;
};

TEST_P(BadBossSceneTest, IsRefusedWithTheFileAndThePlace) {
  assets.AddFile("templates/Prefaps/TestMine.json",
                 R"({"components": [{"type": "Item", "_itemType": 6}, {"type": "BossBomb"}]})");
  assets.AddFile("scenes/BadBoss.json", std::string(R"({"objects": [)") + GetParam().objects + "]}");
  EXPECT_EQ(ReadAssetScene("BadBoss"), nullptr);
  bool named = false;
  for (const LogLine& line : h.log.lines)
    named |= line.text.find("BadBoss.json") != std::string::npos && line.text.find(GetParam().where) != std::string::npos;
  EXPECT_TRUE(named) << (h.log.lines.empty() ? "nothing logged" : h.log.lines.back().text);
}

#define BOSS_PARTS R"({"id": "spawner", "components": [{"type": "SpawnStarFish"}]}, {"id": "mushroom", "components": [{"type": "Item", "_itemType": 10}]}, {"id": "tail", "components": [{"type": "TailController"}]})"

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBossSceneTest,
    ::testing::Values(
        BadBoss{"NoTail", BOSS_PARTS R"(, {"components": [{"type": "BossController", "SpawnBoom": {"ref": "spawner"}, "MushRoomItem": {"ref": "mushroom"}}]})", "/objects/3/components/0/Tail"},
        BadBoss{"NoMineSpawner", BOSS_PARTS R"(, {"components": [{"type": "BossController", "Tail": {"ref": "tail"}, "MushRoomItem": {"ref": "mushroom"}}]})", "/objects/3/components/0/SpawnBoom"},
        BadBoss{"NoMushroom", BOSS_PARTS R"(, {"components": [{"type": "BossController", "Tail": {"ref": "tail"}, "SpawnBoom": {"ref": "spawner"}, "MushRoomItem": null}]})", "/objects/3/components/0/MushRoomItem"},
        BadBoss{"MineNotABoom", R"({"components": [{"type": "Item", "_itemType": 1}, {"type": "BossBomb"}]})", "/objects/0/components/0/_itemType"},
        BadBoss{"MineWithoutItem", R"({"components": [{"type": "BossBomb"}]})", "/objects/0/components/0"},
        // A good mine template made wrong by the scene that uses it is refused where the scene does it.
        BadBoss{"MineTemplateTurnedIntoAMushroom", R"({"template": "Prefaps/TestMine"}, {"template": "Prefaps/TestMine", "components": [{"type": "Item", "_itemType": 10}]})", "/objects/1/components/0/_itemType"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- the authored fight ----------------------------------------------------------------------------

TEST(BossContent, TheBossStagesAndTheSandboxOpenWithTheBossItsPartsAndItsMines) {
  for (const char* scene : {"Game_10", "Game_19", "Game_30", "Game_40", "Game_50", "Game_58", "Game_60", "Sandbox_Boss"}) {
    TempStore store;
    Harness h;
    // The boss's first swim is drawn at random: the same draws whatever ran before this.
    Random::Seed(1234);
    CommonDefine::SetCurrentStage(10);
    InstallAssetScenes(h.engine());
    ASSERT_TRUE(h.engine().LoadSceneNow(scene)) << scene;
    h.StepSeconds(3);
    for (const LogLine& line : h.log.lines)
      // Without the game scene's HUD there is no warning mark to show.
      EXPECT_TRUE(line.level == LogLevel::Info || line.text.find("no GameUIManager") != std::string::npos ||
                  line.text.find("no warning mark") != std::string::npos)
          << scene << ": " << line.text;
    std::vector<BossController*> bosses = FindObjectsOfType<BossController>();
    ASSERT_EQ(bosses.size(), 1u) << scene;
    BossController& boss = *bosses.front();
    EXPECT_TRUE(boss.Tail && boss.MushRoomItem && boss.MineSupply() && boss.HeathProcess && boss.EmotionMark &&
                boss.ParticleStun && boss.EatArea)
        << scene;
    EXPECT_EQ(boss.Type, Move::Normal) << scene;
    EXPECT_GE(FindObjectsOfType<BossBomb>().size(), 3u) << scene << ": the first mines";
    Resources::Clear();
  }
}

}  // namespace
