// The authored stages and the fish and player templates, loaded the way the game loads them:
// what would otherwise only go wrong at run time (a sprite or template name that doesn't
// resolve, a marker or reference left out, a spawner that never makes a fish, a mouth on the
// wrong end of a fish, a stage without enough food to grow through) fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/CommonDefine.h"
#include "creatures/Fish.h"
#include "creatures/FishEatArea.h"
#include "creatures/FishSafeArea.h"
#include "creatures/PelicanController.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"
#include "play/CameraFollowPlayer.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "spawning/SpawnFish.h"
#include "spawning/SpawnSchoolFish.h"
#include "ui/HubData.h"

using namespace murkwell;
namespace fs = std::filesystem;

namespace {

constexpr float kLanded = 2.0f + 0.1f;     // the first drop-in waits 0.5 s, falls 1.5 s
constexpr float kProtected = 2.9f + 0.1f;  // and keeps the body off 0.9 s more
constexpr float kNormalAt = 25, kBigAt = 60;
constexpr float kFoodMargin = 1.3f;        // fish eat fish too: offer this much more than needed

// Every log line but the one a stage played without its game scene writes.
std::vector<std::string> Complaints(const LogCapture& log) {
  std::vector<std::string> out;
  for (const LogLine& line : log.lines)
    // Without the game scene's HUD there is no manager and no warning mark to show.
    if (line.level != LogLevel::Info && line.text.find("no GameUIManager") == std::string::npos &&
        line.text.find("no warning mark") == std::string::npos)
      out.push_back(line.text);
  return out;
}

// The live fish a spawner made (its inactive templates left out).
int MadeBy(const Component& spawner) {
  int n = 0;
  for (Fish* fish : spawner.gameObject().GetComponentsInChildren<Fish>(false))
    if (!fish->gameObject().IsDestroyed()) ++n;
  return n;
}

// A copy of a fish template standing still, set up in the loaded stage.
Fish& StillFish(const std::string& path) {
  GameObject* original = Resources::Load(path);
  if (!original) throw std::runtime_error("no template " + path);
  GameObject& copy = Instantiate(*original);
  copy.SetActive(true);
  Fish& fish = *copy.GetComponent<Fish>();
  fish._limitSpeedMove = {0, 0};
  fish.SetupForFish();
  return fish;
}

// Moves a fish so that the named child lands on `at`.
void PutChildAt(Fish& fish, const char* child, Vector3 at) {
  Transform* part = nullptr;
  for (int i = 0; i < fish.transform().childCount(); ++i)
    if (fish.transform().GetChild(i).gameObject().name() == child) part = &fish.transform().GetChild(i);
  ASSERT_NE(part, nullptr) << child;
  fish.transform().SetPosition(fish.transform().position() + (at - part->position()));
}

class Stage : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    Random::Seed(1234);
    CommonDefine::SetCurrentStage(GetParam());
    InstallAssetScenes(h.engine());
    ASSERT_TRUE(h.engine().LoadSceneNow("Game_" + std::to_string(GetParam())));
    manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    player = manager->Player();
    ASSERT_NE(player, nullptr);
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    Resources::Clear();
  }

  TempStore store;
  Harness h;
  GameManager* manager = nullptr;
  PlayerController* player = nullptr;
};

INSTANTIATE_TEST_SUITE_P(FirstStages, Stage, ::testing::Values(1, 2, 3, 5, 6, 8, 9),
                         [](const auto& info) { return "Game_" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(KelpForest, Stage, ::testing::Values(11, 13, 14, 16, 17, 18),
                         [](const auto& info) { return "Game_" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(SunkenWreck, Stage, ::testing::Values(31, 32, 34, 35, 37, 38, 39),
                         [](const auto& info) { return "Game_" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(TwilightDeep, Stage, ::testing::Values(21, 22, 23, 24, 26, 27, 29),
                         [](const auto& info) { return "Game_" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(FireVents, Stage, ::testing::Values(51, 52, 53, 55, 56, 57, 59),
                         [](const auto& info) { return "Game_" + std::to_string(info.param); });
INSTANTIATE_TEST_SUITE_P(FrozenShelf, Stage, ::testing::Values(42, 43, 44, 45, 46, 47, 48, 49),
                         [](const auto& info) { return "Game_" + std::to_string(info.param); });

// Every stage scene in the assets, bonus stages included, as found on disk.
std::vector<int> AuthoredStages() {
  std::vector<int> stages;
  for (const auto& entry : fs::directory_iterator(fs::path(MURKWELL_ASSETS_DIR) / "scenes")) {
    const std::string stem = entry.path().stem().string();
    if (entry.path().extension() != ".json" || stem.rfind("Game_", 0) != 0) continue;
    stages.push_back(std::stoi(stem.substr(5)));
  }
  std::sort(stages.begin(), stages.end());
  return stages;
}

// --- the stage as it opens -----------------------------------------------------------------------

TEST_P(Stage, OpensWithEveryNameResolvedAndTheViewInsideItsEdges) {
  h.StepSeconds(1);
  EXPECT_EQ(Complaints(h.log), std::vector<std::string>{});

  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>(true)) {
    if (!r->spriteName().empty()) {
      EXPECT_NE(r->sprite(), nullptr) << r->gameObject().name() << ": " << r->spriteName();
    }
  }
  for (Animator* a : FindObjectsOfType<Animator>(true)) {
    auto states = AnimatorController::Load(a->controllerName);
    ASSERT_NE(states, nullptr) << a->gameObject().name() << ": " << a->controllerName;
    if (!a->entryState.empty()) {
      EXPECT_NE(states->Find(a->entryState), nullptr) << a->controllerName;
    }
  }

  // Edges, surface and player.
  const Vector2 across = manager->LimitHorizontal, up = manager->LimitVertical;
  ASSERT_TRUE(manager->Waterlimit);
  const Vector2 swim = manager->GetLimitVerticalForFish();
  EXPECT_LT(across.x, across.y);
  EXPECT_LT(up.x, swim.y);
  EXPECT_LE(swim.y, up.y) << "the surface lies below the top edge";
  EXPECT_EQ(player->SizeOfFish(), FishSize::Small);
  EXPECT_TRUE(player->gameObject().CompareTag("Player"));

  // The camera starts with its whole view inside the stage, following the player.
  Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(camera->GetComponent<CameraFollowPlayer>(), nullptr);
  const Vector3 c = camera->transform().position();
  const Vector2 view = camera->viewSize();
  EXPECT_GE(c.x - view.x / 2, across.x);
  EXPECT_LE(c.x + view.x / 2, across.y);
  EXPECT_GE(c.y - view.y / 2, up.x);
  EXPECT_LE(c.y + view.y / 2, up.y);
  EXPECT_GE(across.y - across.x, 2 * view.x) << "a stage is a few views wide";
}

TEST_P(Stage, PlaysWithoutTheHudAndEverySpawnerFillsTheWater) {
  const Vector3 start = player->transform().parent()->position();
  h.StepSeconds(kLanded);
  EXPECT_TRUE(manager->IsPlayingGame) << "play starts when the drop-in lands";
  EXPECT_LT((player->transform().position() - start).Magnitude(), 1e-3f);
  player->PlayerLive = 1000;  // nothing may end the stage while the spawners are watched

  std::vector<SpawnFish*> singles = manager->gameObject().GetComponentsInChildren<SpawnFish>(true);
  std::vector<SpawnSchoolFish*> schools = manager->gameObject().GetComponentsInChildren<SpawnSchoolFish>(true);
  ASSERT_FALSE(singles.empty());

  // Food from the first seconds.
  int early = 0;
  for (SpawnFish* s : singles) early += MadeBy(*s);
  for (SpawnSchoolFish* s : schools) early += MadeBy(*s);
  EXPECT_GE(early, 4) << "fish to eat right after the drop-in";

  // Every spawner whose first row makes fish has made some once its first wait is over.
  float longestFirstWait = 0;
  for (SpawnFish* s : singles)
    if (!s->_listBalance.empty() && !s->_shouldSpawnFromBegin)
      longestFirstWait = std::max(longestFirstWait, s->_listBalance[0].TimeSpawn);
  h.StepSeconds(longestFirstWait + 0.5f);
  for (SpawnFish* s : singles) {
    ASSERT_FALSE(s->_listBalance.empty()) << s->gameObject().name();
    if (s->_listBalance[0].RateSpawn > 0 && s->_listBalance[0].TotalQuantity > 0) {
      EXPECT_GT(s->_currentQuantity, 0) << s->gameObject().name();
    }
  }
  for (SpawnSchoolFish* s : schools) {
    // A school spawner may keep its schools for a grown player (an empty first row).
    const bool fromTheStart = !s->UseBallanceList || s->_listBalance.empty() || s->_listBalance[0].RateSpawn > 0;
    if (fromTheStart) {
      EXPECT_GT(s->_currentQuantity, 0) << s->gameObject().name();
    }
  }

  // The fish swim in the water: between the floor and the surface, towards the middle.
  const Vector2 across = manager->LimitHorizontal, swim = manager->GetLimitVerticalForFish();
  int inside = 0, all = 0;
  for (Fish* fish : FindObjectsOfType<Fish>(false)) {
    if (fish->IsDead()) continue;
    if (fish->GetComponent<PelicanController>()) continue;  // it rests in the air above the water
    const Vector3 p = fish->transform().position();
    ++all;
    EXPECT_GE(p.y, swim.x - 0.5f) << fish->gameObject().name();
    EXPECT_LE(p.y, swim.y + 0.5f) << fish->gameObject().name();
    if (p.x >= across.x && p.x <= across.y) ++inside;
  }
  EXPECT_GE(all, 10);
  EXPECT_GE(inside, all * 3 / 4) << "spawned fish swim in from the edges";
  EXPECT_EQ(Complaints(h.log), std::vector<std::string>{});
}

// The fish a spawner can still make after the player has grown to each size, worth the
// experience they give a player of that size, must cover each growth step with room to spare.
// Schools and the fish already swimming at the start come on top. A short stage may clear before
// the player is Big: then only the steps up to its maximum count.
TEST_P(Stage, OffersEnoughFoodForEveryGrowthStep) {
  h.Step(2);
  const float maximum = player->_maximumExperience;
  EXPECT_GT(maximum, kNormalAt) << "the player grows at least once on every stage";
  const float need[3] = {std::min(maximum, kNormalAt), std::clamp(maximum, kNormalAt, kBigAt) - kNormalAt,
                         std::max(0.0f, maximum - kBigAt)};

  const FishSize sizes[3] = {FishSize::Small, FishSize::Normal, FishSize::Big};
  for (int k = 0; k < 3; ++k) {
    player->SetSizeOfFish(sizes[k]);
    float food = 0;
    for (SpawnFish* s : manager->gameObject().GetComponentsInChildren<SpawnFish>(true)) {
      ASSERT_TRUE(s->_fishPrefap) << s->gameObject().name();
      ASSERT_EQ(s->_listBalance.size(), 3u) << s->gameObject().name() << ": a row for Small, Normal and Big";
      const BalanceInfo& row = s->_listBalance[k];
      const int before = k > 0 ? s->_listBalance[k - 1].TotalQuantity : 0;
      if (row.RateSpawn > 0) food += std::max(0, row.TotalQuantity - before) * player->GetExperienceByFish(s->_fishPrefap->SizeOfFish());
    }
    EXPECT_GE(food, kFoodMargin * need[k]) << "while the player is size " << k;
  }
  player->SetSizeOfFish(FishSize::Small);
}

// --- the player template at work -----------------------------------------------------------------

TEST_P(Stage, ThePlayerEatsWithItsMouthAndBiggerMouthsEatIt) {
  h.StepSeconds(kProtected);
  player->PlayerLive = 1;
  const Vector3 body = player->transform().position();
  // A positive x scale faces left.
  const float facing = player->transform().localScale().x > 0 ? -1.0f : 1.0f;

  Fish& ahead = StillFish("Fish/Herring/Small");
  ahead.transform().SetPosition(body + Vector3(facing * 0.45f, 0, 0));
  Fish& behind = StillFish("Fish/Herring/Small");
  behind.transform().SetPosition(body - Vector3(facing * 0.5f, 0, 0));
  h.StepSeconds(0.1f);
  EXPECT_TRUE(ahead.IsDead()) << "a fish at its face is eaten";
  EXPECT_FALSE(behind.IsDead()) << "a fish at its tail is not";
  EXPECT_FLOAT_EQ(player->_currentExperience, player->GetExperienceByFish(FishSize::Small));
  EXPECT_FALSE(player->IsDead());

  // A Normal fish's mouth on the player's body swallows a Small player.
  Fish& hunter = StillFish("Fish/CoralCod/Normal");
  ASSERT_NO_FATAL_FAILURE(PutChildAt(hunter, "Mouth", player->transform().position()));
  h.StepSeconds(0.1f);
  EXPECT_TRUE(player->IsDead());
}

// --- every authored stage ------------------------------------------------------------------------

// Each stage scene opens, plays a few seconds with nothing logged against it, and has its row in
// the fish hub with portraits that resolve. One case per stage scene found in the assets.
class EveryAuthoredStage : public ::testing::TestWithParam<int> {};

TEST_P(EveryAuthoredStage, PlaysAFewSecondsCleanlyAndHasItsHubRow) {
  const int stage = GetParam();
  TempStore store;
  Harness h;
  Random::Seed(77);
  CommonDefine::SetCurrentStage(stage);
  InstallAssetScenes(h.engine());
  // Through the game scene, as a player meets it: the HUD is there for the warnings and counters.
  ASSERT_TRUE(h.engine().LoadSceneNow("GameScene"));
  ASSERT_TRUE(h.StepUntil([] { return GameManager::InstanceIfAny() != nullptr; }, 3.0f)) << "the stage never opened";
  GameManager* manager = GameManager::Instance();
  ASSERT_NE(manager, nullptr);
  h.StepSeconds(kLanded + 4);
  EXPECT_TRUE(manager->IsPlayingGame);
  EXPECT_EQ(Complaints(h.log), std::vector<std::string>{});

  const std::optional<FishHubData> hub = FishHubData::Load("Data/HubData");
  ASSERT_TRUE(hub.has_value());
  ASSERT_LT(static_cast<std::size_t>(stage - 1), hub->FishData.size()) << "no hub row";
  const HubData& row = hub->FishData[static_cast<std::size_t>(stage - 1)];
  for (int slot = 0; slot < row.TotalFish; ++slot)
    EXPECT_NE(SpriteAtlas::TryFind(row.FishName(slot)), nullptr) << "slot " << slot << ": " << row.FishName(slot);
  Time::SetTimeScale(1);
  Resources::Clear();
}

INSTANTIATE_TEST_SUITE_P(StageContent, EveryAuthoredStage, ::testing::ValuesIn(AuthoredStages()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Game_" + std::to_string(info.param); });

// --- the stages against each other ---------------------------------------------------------------

TEST(StageContent, EachStageAsksMoreAndSendsMoreHuntersThanTheOneBefore) {
  float lastMaximum = 0;
  int lastHunters = -1;
  for (int stage = 1; stage <= 3; ++stage) {
    TempStore store;
    Harness h;
    CommonDefine::SetCurrentStage(stage);
    InstallAssetScenes(h.engine());
    ASSERT_TRUE(h.engine().LoadSceneNow("Game_" + std::to_string(stage)));
    h.Step(2);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Fish a Small player must flee, counted over the first row of every spawner.
    int hunters = 0;
    for (SpawnFish* s : manager->gameObject().GetComponentsInChildren<SpawnFish>(true))
      if (s->_fishPrefap && s->_fishPrefap->SizeOfFish() != FishSize::Small && s->_listBalance[0].RateSpawn > 0)
        hunters += s->_listBalance[0].TotalQuantity;
    const float maximum = manager->Player()->_maximumExperience;
    EXPECT_GT(maximum, lastMaximum) << "stage " << stage;
    EXPECT_GT(hunters, lastHunters) << "stage " << stage;
    lastMaximum = maximum;
    lastHunters = hunters;
    Resources::Clear();
  }
}

// --- every fish template -------------------------------------------------------------------------

TEST(FishTemplates, EveryKindHasItsLookItsBodyAMouthInFrontAndAReactionArea) {
  TempStore store;
  Harness h;
  // Copies are looked at asleep: a fish awake outside a stage has no manager to ask.
  GameObject& shelf = h.Create("Shelf");
  shelf.SetActive(false);
  const fs::path root = fs::path(MURKWELL_ASSETS_DIR) / "templates";
  int seen = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root / "Fish")) {
    if (entry.path().extension() != ".json") continue;
    ++seen;
    const std::string path = fs::relative(entry.path(), root).replace_extension().generic_string();  // Fish/Tuna/Big
    SCOPED_TRACE(path);
    const std::string sizeName = entry.path().stem().string();
    const std::string look = path;

    GameObject* original = Resources::Load(path);
    ASSERT_NE(original, nullptr);
    GameObject& copy = Instantiate(*original, &shelf.transform());
    EXPECT_TRUE(copy.CompareTag("Fish"));

    Fish* fish = copy.GetComponent<Fish>();
    ASSERT_NE(fish, nullptr);
    const FishSize expected = sizeName == "Small" ? FishSize::Small : sizeName == "Normal" ? FishSize::Normal : FishSize::Big;
    EXPECT_EQ(fish->SizeOfFish(), expected);
    EXPECT_GT(fish->_limitSpeedMove.x, 0);
    EXPECT_GT(fish->_rangeTimeChangeDirection.x, 0);
    EXPECT_LE(fish->_rangeTimeChangeDirection.x, fish->_rangeTimeChangeDirection.y);
    ASSERT_NE(copy.GetComponent<EdgeCollider2D>(), nullptr) << "the body the player's mouth bites";

    SpriteRenderer* renderer = copy.GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_NE(renderer->sprite(), nullptr) << renderer->spriteName();
    Animator* animator = copy.GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->controllerName, look);
    auto states = AnimatorController::Load(look);
    ASSERT_NE(states, nullptr);
    for (const char* state : {"Move_01", "Turn_01", "Eat_01", "Attack_01"}) EXPECT_NE(states->Find(state), nullptr) << state;

    FishEatArea* mouth = copy.GetComponentInChildren<FishEatArea>(true);
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->_fish.get(), fish) << "the copy's mouth belongs to the copy";
    EXPECT_GT(mouth->transform().localPosition().x, 0) << "the art faces right, so does the mouth";
    EXPECT_NE(mouth->GetComponent<CircleCollider2D>(), nullptr);

    FishSafeArea* area = copy.GetComponentInChildren<FishSafeArea>(true);
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->_fish.get(), fish);
    EXPECT_NE(area->GetComponent<CircleCollider2D>(), nullptr);
    if (area->fishReact == FishSafeArea::Reaction::Defense) {
      EXPECT_NE(area->GetComponent<PolygonCollider2D>(), nullptr) << "the spiky shape";
      for (const char* state : {"Defense_01", "BackToNormal_01"}) EXPECT_NE(states->Find(state), nullptr) << state;
    }
    Destroy(copy);
    h.Step();
  }
  EXPECT_GE(seen, 6);
  EXPECT_EQ(Complaints(h.log), std::vector<std::string>{});
}

}  // namespace
