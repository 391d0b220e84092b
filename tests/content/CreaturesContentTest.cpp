// The monster and mermaid stages and the creatures sandbox, loaded the way the game loads them:
// every name resolves, nothing complains, and each shows what it is there to show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CommonDefine.h"
#include "creatures/Fish.h"
#include "creatures/FishFollow.h"
#include "creatures/JellyFish.h"
#include "creatures/MermaidMove.h"
#include "creatures/PelicanController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/data/AssetScenes.h"
#include "platform/data/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "spawning/SpawnFishBait.h"
#include "spawning/SpawnMonsterFish.h"

using namespace murkwell;

namespace {

// Every log line but the ones a stage played without its game scene writes (no HUD, so no
// warning mark to copy).
std::vector<std::string> Complaints(const LogCapture& log) {
  // Returns the texts rather than a count, so that a test comparing them with an empty list prints
  // the offending lines when it fails. The two exceptions are matched by wording: if either
  // message is reworded, stages that write it will fail here.
  std::vector<std::string> out;
  for (const LogLine& line : log.lines)
    if (line.level != LogLevel::Info && line.text.find("no GameUIManager") == std::string::npos &&
        line.text.find("no warning mark to show") == std::string::npos)
      out.push_back(line.text);
  return out;
}

// Passing true takes in inactive objects too, such as a mermaid still hidden. A renderer with no
// sprite name is skipped, as it has nothing to resolve. Only objects that exist at the moment of
// the call are looked at, so the tests call it after stepping, when spawned creatures are there as
// well.
void ExpectSpritesResolve() {
  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>(true)) {
    if (!r->spriteName().empty()) {
      EXPECT_NE(r->sprite(), nullptr) << r->gameObject().name() << ": " << r->spriteName();
    }
  }
}

// The members are built before the constructor's body runs, so the store and the engine are in
// place when the stage is set and the scene loaded. The stage comes before the load, so objects
// that read it while starting up see the right one. The fixed seed makes the random choices repeat
// from run to run.
struct Loaded {
  explicit Loaded(const std::string& scene, int stage) {
    Random::Seed(5);
    CommonDefine::SetCurrentStage(stage);
    InstallAssetScenes(h.engine());
    // Kept in a flag because a fatal gtest assertion can't be used in a constructor; each test
    // asserts it before touching the scene.
    ok = h.engine().LoadSceneNow(scene);
  }
  // The time scale and the loaded resources are reached through static calls and outlive the
  // harness, so they are put back for the next test in the same process. This runs while the
  // engine still exists, as members are destroyed after the body.
  ~Loaded() {
    Time::SetTimeScale(1);
    Resources::Clear();
  }
  // Declared before the harness and so destroyed after it: the engine never outlives the store.
  TempStore store;
  Harness h;
  bool ok = false;
};

}  // namespace

TEST(CreatureStages, StageEightSendsItsMonsterWithAWarningAfterAQuietStart) {
  Loaded stage("Game_8", 8);
  ASSERT_TRUE(stage.ok);
  GameManager* manager = GameManager::Instance();
  ASSERT_NE(manager, nullptr);
  int warnings = 0;
  // Added before the first long step so that no warning goes uncounted.
  manager->MonsterWarned.Add([&warnings](Transform&) { ++warnings; });
  // A large stock of lives, so that losing some in the 22 simulated seconds doesn't end the game
  // before the monster comes.
  manager->Player()->PlayerLive = 1000;
  stage.h.StepSeconds(15);
  auto* spawner = manager->gameObject().GetComponentInChildren<SpawnMonsterFish>();
  ASSERT_NE(spawner, nullptr);
  EXPECT_EQ(spawner->_currentQuantity, 0) << "the first seconds are the familiar reef";
  // 15 + 7 puts the check at 22 seconds, so the monster must come between seconds 15 and 22, and
  // exactly one of them.
  stage.h.StepSeconds(7);
  EXPECT_EQ(spawner->_currentQuantity, 1);
  EXPECT_GE(warnings, 1);
  ExpectSpritesResolve();
  EXPECT_EQ(Complaints(stage.h.log), std::vector<std::string>{});
}

TEST(CreatureStages, StageNineClearsWithTheMermaidsPearls) {
  Loaded stage("Game_9", 9);
  ASSERT_TRUE(stage.ok);
  GameManager* manager = GameManager::Instance();
  stage.h.StepSeconds(3);
  ASSERT_TRUE(manager->IsPlayingGame);
  // The search must include inactive objects, since she is hidden until the clear.
  MermaidMove* mermaid = FindObjectOfType<MermaidMove>(true);
  ASSERT_NE(mermaid, nullptr);
  EXPECT_FALSE(mermaid->gameObject().activeSelf()) << "hidden until the clear";
  manager->GameClear();
  // No step comes between, so GameClear itself must switch her on.
  EXPECT_TRUE(mermaid->gameObject().activeSelf());
  stage.h.StepSeconds(20);
  EXPECT_FALSE(manager->IsPlayingGame) << "the clear layout opened after her crossing";
  // The field counts down the pearls she has left, so zero means that none remain.
  EXPECT_EQ(mermaid->_totalPearl, 0) << "all ten pearls dropped on the way";
  ExpectSpritesResolve();
  EXPECT_EQ(Complaints(stage.h.log), std::vector<std::string>{});
}

TEST(CreaturesSandbox, ShowsThePelicanFollowersJellyfishTheLureAndTheAlienShow) {
  Loaded sandbox("Sandbox_Creatures", 2);  // past the first stage's tutorial
  ASSERT_TRUE(sandbox.ok);
  sandbox.h.StepSeconds(1);
  GameManager* manager = GameManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->AilenFish);
  PelicanController* pelican = FindObjectOfType<PelicanController>();
  ASSERT_NE(pelican, nullptr);
  // Taken after one second and compared exactly in the loop, so any sideways movement from here
  // counts as crossing.
  const float rest = pelican->transform().position().x;
  EXPECT_GT(pelican->transform().position().y, manager->GetLimitVerticalForFish().y) << "above the water";
  EXPECT_EQ(FindObjectsOfType<FishFollow>().size(), 3u);

  // Each flag stays true once set. Dives and casts last only part of the run and needn't overlap,
  // so looking just at the end could miss them.
  bool moved = false, dived = false, cast = false;
  // 1800 single steps instead of one long StepSeconds, so that the state can be looked at after
  // each.
  for (int i = 0; i < 60 * 30; ++i) {
    sandbox.h.Step();
    moved |= pelican->transform().position().x != rest;
    dived |= pelican->IsDiving();
    // The bait is looked up afresh each step, as it may not be there yet. The lure must be out and
    // have fish after it in the same step for this to count.
    if (auto* bait = FindObjectOfType<SpawnFishBait>()) cast |= bait->LureObj && bait->LureObj->activeSelf() && !bait->ListFish.empty();
  }
  EXPECT_TRUE(moved) << "it crosses";
  EXPECT_TRUE(dived);
  EXPECT_TRUE(cast) << "the lure is cast and big fish chase it";
  EXPECT_FALSE(FindObjectsOfType<JellyFish>().empty());
  ExpectSpritesResolve();
  EXPECT_EQ(Complaints(sandbox.h.log), std::vector<std::string>{});

  // The closing show on its timer.
  sandbox.h.StepSeconds(35);
  EXPECT_TRUE(manager->IsGameEnd);
  EXPECT_TRUE(manager->AilenFish->activeSelf());
}

TEST(CreaturesSandbox, TheMermaidSandboxClearsHerWayOnItsTimer) {
  Loaded sandbox("Sandbox_Mermaid", 2);
  ASSERT_TRUE(sandbox.ok);
  GameManager* manager = GameManager::Instance();
  ASSERT_NE(manager, nullptr);
  MermaidMove* mermaid = FindObjectOfType<MermaidMove>(true);
  ASSERT_NE(mermaid, nullptr);
  // This test never calls GameClear: the sandbox must have ended the game by itself within 13
  // seconds.
  sandbox.h.StepSeconds(13);
  EXPECT_TRUE(manager->IsGameEnd);
  EXPECT_TRUE(mermaid->gameObject().activeSelf());
  sandbox.h.StepSeconds(10);
  EXPECT_FALSE(manager->IsPlayingGame) << "the clear layout after her crossing";
  // Looser than stage nine, where none may be left: here it is enough that she has dropped at
  // least one of her ten.
  EXPECT_LT(mermaid->_totalPearl, 10);
  EXPECT_EQ(Complaints(sandbox.h.log), std::vector<std::string>{});
}

TEST(CreatureStages, TheLastStageClosesWithTheAlienShowInPlaceOfTheMermaid) {
  Loaded stage("Game_60", 60);
  ASSERT_TRUE(stage.ok);
  stage.h.StepSeconds(1);
  GameManager* manager = GameManager::Instance();
  ASSERT_NE(manager, nullptr);
  ASSERT_TRUE(manager->AilenFish && manager->QuestionMark);
  EXPECT_FALSE(manager->AilenFish->activeSelf()) << "hidden until the clear";
  // Read before the clear, while the fish is still hidden, so the later comparison shows that the
  // show itself moved it.
  const float start = manager->AilenFish->transform().localPosition().x;

  manager->GameClear();
  EXPECT_TRUE(manager->AilenFish->activeSelf());
  // This first look falls inside the show, with the mark up and play not yet over. The second,
  // 10.5 seconds after the clear, must find both finished.
  stage.h.StepSeconds(2.5f);
  EXPECT_TRUE(manager->QuestionMark->activeSelf()) << "it wonders at the player";
  EXPECT_NE(manager->AilenFish->transform().localPosition().x, start) << "and swims across";
  EXPECT_TRUE(manager->IsPlayingGame) << "the clear layout waits for the show";
  stage.h.StepSeconds(8);
  EXPECT_FALSE(manager->QuestionMark->activeSelf());
  EXPECT_FALSE(manager->IsPlayingGame) << "the clear layout opened after the show";
  ExpectSpritesResolve();
  EXPECT_EQ(Complaints(stage.h.log), std::vector<std::string>{});
}
