// The monster, jellyfish and lure spawners on the spawner stage (x -30..30, y -10..10).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "creatures/FishSeekBait.h"
#include "creatures/JellyFish.h"
#include "platform/Collider2D.h"
#include "platform/Log.h"
#include "platform/Transform.h"
#include "spawning/SpawnFishBait.h"
#include "spawning/SpawnJellyFish.h"
#include "spawning/SpawnMonsterFish.h"
#include "spawning/SpawnStage.h"
#include "ui/AddWarningMarkWhenLimit.h"

using namespace murkwell;
using namespace murkwell::spawntest;

namespace {

// A monster spawner at (0, -6) entering at x -31 or 31, with a monster template that is
// announced when it turns at a side.
void MonsterSpawner(GameManager& gm, float wait, int max, bool withTemplate = true) {
  GameObject& go = Spawner(gm, "SpawnMonsterFish", {0, -6, 0});
  SpawnMonsterFish& spawner = go.AddComponent<SpawnMonsterFish>();
  // Both points lie one unit outside the stage's x range of -30..30, so a monster has to swim in
  // from off the stage.
  spawner._spawnPointList = {{-31, 0, 0}, {31, 0, 0}};
  spawner._rangeSpawnY = 10;
  spawner.WaitTimeSpawn = wait;
  spawner._maxQuantity = max;
  // The template is only made as a child of the spawner and no field is pointed at it. Leaving
  // here gives the childless spawner that the error test needs.
  if (!withTemplate) return;
  Fish& monster = FishTemplate(go, "Monster", FishSize::Monster);
  monster._limitSpeedMove = {10, 0};
  monster.gameObject().AddComponent<AddWarningMarkWhenLimit>();
}

// The base constructor loads the scene but runs no frame, so the listener added in the body is in
// place before the first monster can enter, even with a wait of 0. The listener captures this, so
// a stage must stay where it was built.
struct MonsterStage : SpawnStage {
  explicit MonsterStage(float wait = 5, int max = 20, bool withTemplate = true)
      : SpawnStage([=](GameManager& gm) { MonsterSpawner(gm, wait, max, withTemplate); }) {
    manager().MonsterWarned.Add([this](Transform& t) { warned.push_back(&t); });
    manager().IsPlayingGame = true;
  }
  std::vector<Transform*> warned;
};

}  // namespace

// --- the monster ---------------------------------------------------------------------------------

TEST(SpawnMonsterFishTest, TheFirstMonsterEntersAtASideAfterItsWaitWithAWarning) {
  MonsterStage stage(5);
  ASSERT_TRUE(stage.loaded);
  stage.StepTo(4.9f);
  EXPECT_EQ(stage.CountUnder("SpawnMonsterFish"), 0);
  stage.StepTo(5.1f);
  std::vector<Fish*> monsters = stage.FishUnder("SpawnMonsterFish");
  ASSERT_EQ(monsters.size(), 1u);
  const Vector3 p = monsters[0]->transform().position();
  EXPECT_NEAR(std::fabs(p.x), 31, 0.5f) << "entered beyond a side of the stage, off the screen";
  // A _rangeSpawnY of 10 gives rises of 0 to 9 above the spawner's own y of -6, so y runs from -6
  // to 3.
  EXPECT_GE(p.y, -6);
  EXPECT_LE(p.y, -6 + 9);
  // The product is negative when speed and position have opposite signs, which covers an entry
  // from either side with one check.
  EXPECT_LT(monsters[0]->DirectionMove().x * p.x, 0) << "heading for the middle";
  ASSERT_EQ(stage.warned.size(), 1u);
  EXPECT_EQ(stage.warned[0], &monsters[0]->transform());

  // On screen, turning at a side of the stage, it is announced again.
  Fish& monster = *monsters[0];
  // With 0.01 units left to the edge at x 30 and a speed of 5 units a second, the edge is 0.002 s
  // away, so a single step reaches it.
  monster.transform().SetPosition({29.99f, 0, 0});
  monster._directionMove = {5, 0};
  stage.h.Step();
  EXPECT_LT(monster.DirectionMove().x, 0);
  EXPECT_EQ(stage.warned.size(), 2u);
}

TEST(SpawnMonsterFishTest, ADeadMonsterIsReplacedAFewSecondsLaterUntilTheMaximum) {
  MonsterStage stage(0, 2);
  stage.StepTo(0.2f);
  ASSERT_EQ(stage.CountUnder("SpawnMonsterFish"), 1);
  stage.FishUnder("SpawnMonsterFish")[0]->DeadByAnotherFish({0, 0, 0}, 0.1f);
  // The replacement's wait is drawn from 1.5 to 4.5 s, so the checks sit just outside both ends:
  // 1.4 s after the death it is too early for any draw, and by 4.6 s even the longest has passed.
  stage.StepTo(0.2f + 1.4f);
  EXPECT_EQ(stage.CountUnder("SpawnMonsterFish"), 0);
  stage.StepTo(0.2f + 4.6f);
  ASSERT_EQ(stage.CountUnder("SpawnMonsterFish"), 1) << "a replacement within 1.5 to 4.5 s";

  // The second of at most two dies: none comes.
  stage.FishUnder("SpawnMonsterFish")[0]->DeadByAnotherFish({0, 0, 0}, 0.1f);
  // Well past the longest wait of 4.5 s, so an empty stage here comes from the maximum and not
  // from a slow draw. The two warnings are one for each monster's entry.
  stage.StepTo(20);
  EXPECT_EQ(stage.CountUnder("SpawnMonsterFish"), 0);
  EXPECT_EQ(stage.warned.size(), 2u);
}

TEST(SpawnMonsterFishTest, AMonsterDeadAfterTheGameOverComesBackWithTheRevive) {
  MonsterStage stage(0, 1);
  stage.StepTo(0.2f);
  ASSERT_EQ(stage.CountUnder("SpawnMonsterFish"), 1);
  // The flag goes up before the death, so the monster dies in a stage that is already lost. The
  // maximum of 1 was used up by this same monster, so the one that follows the revive is beyond
  // it.
  stage.manager().IsGameEnd = true;
  stage.FishUnder("SpawnMonsterFish")[0]->DeadByAnotherFish({0, 0, 0}, 0.1f);
  stage.StepTo(10);
  EXPECT_EQ(stage.CountUnder("SpawnMonsterFish"), 0) << "none while the stage is lost";
  stage.manager().IsGameEnd = false;
  // Play came back at 10 s, which puts the end of the 2 s limit at 12 s.
  stage.StepTo(12.05f);
  EXPECT_EQ(stage.CountUnder("SpawnMonsterFish"), 1) << "within 2 s of play coming back, past the maximum";
}

TEST(SpawnMonsterFishTest, ASpawnerWithoutATemplateSaysSoAndMakesNothing) {
  MonsterStage stage(0, 20, false);
  stage.StepTo(3);
  EXPECT_EQ(stage.CountUnder("SpawnMonsterFish"), 0);
  // Searches the whole log for part of the message, so other lines and the rest of the wording do
  // not matter.
  EXPECT_TRUE(std::any_of(stage.h.log.lines.begin(), stage.h.log.lines.end(), [](const LogLine& line) {
    return line.level == LogLevel::Error && line.text.find("no monster template") != std::string::npos;
  }));
}

// --- jellyfish -----------------------------------------------------------------------------------

TEST(SpawnJellyFishTest, BatchesOfOneToThreeRiseFromTheBandAtOnceAndThenNowAndThen) {
  SpawnStage stage([](GameManager& gm) {
    GameObject& go = Spawner(gm, "SpawnJellyFish", {-10, -9, 0});
    SpawnJellyFish& spawner = go.AddComponent<SpawnJellyFish>();
    GameObject& jelly = GameObject::Create("Jelly", &go.transform());
    jelly.AddComponent<CircleCollider2D>().radius = 0.3f;
    jelly.AddComponent<JellyFish>();
    SetReferenceField(spawner, "_jellyFishPrefap", &jelly);
    // The upper ends are left out: a rate of 4 gives batches of 1 to 3, and a range of 5 gives x
    // offsets of 0 to 4 from the spawner's -10.
    spawner._rateSpawn = 4;
    spawner._rangeSpawn = 5;
    // Equal limits take the chance out of the interval, so batches are due at 3, 6 and 9 s.
    spawner._minTimeSpawn = spawner._maxTimeSpawn = 3;
  });
  // Skips objects already marked destroyed, which can still be found under the spawner.
  auto live = [&stage] {
    std::vector<JellyFish*> out;
    for (JellyFish* j : stage.Find("SpawnJellyFish").GetComponentsInChildren<JellyFish>(false))
      if (!j->gameObject().IsDestroyed()) out.push_back(j);
    return out;
  };
  stage.StepTo(0.1f);
  const std::size_t first = live().size();
  EXPECT_GE(first, 1u);
  EXPECT_LE(first, 3u);
  for (JellyFish* j : live()) {
    const Vector3 p = j->transform().position();
    EXPECT_GE(p.x, -10);
    EXPECT_LE(p.x, -10 + 4);
  }
  // Still before the second batch at 3 s, so each jellyfish found belongs to the first one and has
  // had time to rise.
  stage.StepTo(2);
  for (JellyFish* j : live()) EXPECT_GT(j->transform().position().y, -9) << "rising";

  // Batches come every 3 s, and none once the stage has ended.
  stage.StepTo(3.1f);
  const std::size_t two = live().size();
  // Strictly more, because a batch holds at least one jellyfish.
  EXPECT_GT(two, first);
  stage.manager().IsGameEnd = true;
  // Runs past the batches due at 6 and 9 s, neither of which may appear.
  stage.StepTo(9.1f);
  EXPECT_EQ(live().size(), two);
}

// --- the lure ------------------------------------------------------------------------------------

namespace {

// A stage with one lure spawner and five swimmers of different kinds, all at y -3. The points are
// captured by value because the building function is stored and run by the base class.
struct LureStage : SpawnStage {
  explicit LureStage(std::vector<Vector3> points)
      : SpawnStage([points](GameManager& gm) {
          GameObject& go = Spawner(gm, "SpawnFishBait", {0, 0, 0});
          SpawnFishBait& spawner = go.AddComponent<SpawnFishBait>();
          spawner.SpawnPointList = points;
          spawner.RangeMove = 20;
          spawner.Duration = 4;
          GameObject& lure = GameObject::Create("Lure");
          SetReferenceField(spawner, "LureObj", &lure);
          // Fish swimming under the manager, as spawned fish do.
          GameObject& school = Spawner(gm, "Swimmers", {0, 0, 0});
          struct Kind { const char* name; FishSize size; float x; };
          // Pelican has the same size as Big and differs only in name and place, so size alone
          // cannot decide who chases the lure.
          for (Kind k : {Kind{"Big", FishSize::Big, -10}, Kind{"Monster", FishSize::Monster, -5}, Kind{"Normal", FishSize::Normal, 5},
                         Kind{"Small", FishSize::Small, 10}, Kind{"Pelican", FishSize::Big, 15}}) {
            Fish& fish = FishTemplate(school, k.name, k.size);
            fish.gameObject().transform().SetPosition({k.x, -3, 0});
            // FishTemplate leaves its fish inactive; switching them on turns these into swimmers
            // instead of templates.
            fish.gameObject().SetActive(true);
          }
        }) {
    manager().IsPlayingGame = true;
  }
  SpawnFishBait& bait() { return *Find("SpawnFishBait").GetComponent<SpawnFishBait>(); }
  Fish& fish(const char* name) { return *Find(name).GetComponent<Fish>(); }
};

}  // namespace

TEST(SpawnFishBaitTest, ALureCastOnTheRightIsReeledLeftAndOnlyBigFishChaseIt) {
  // With a single cast point the spawner has no choice to make, so the lure's start is known
  // exactly.
  LureStage stage({{20, -2, 0}});
  stage.h.Step();
  stage.manager().Player()->GetFishBait();  // the bait reaction finds the stage's lure spawner
  GameObject& lure = *stage.bait().LureObj;
  ASSERT_TRUE(lure.activeSelf());
  EXPECT_EQ(lure.transform().position(), (Vector3{20, -2, 0}));
  std::vector<std::string> chasers;
  for (const Ref<Fish>& f : stage.bait().ListFish) chasers.push_back(f->gameObject().name());
  // Sorted because the order in which the spawner gathers its chasers is not part of the rule.
  std::sort(chasers.begin(), chasers.end());
  EXPECT_EQ(chasers, (std::vector<std::string>{"Big", "Monster"})) << "Normal, Small and the pelican ignore it";
  EXPECT_TRUE(stage.fish("Big").IsStopMoving());
  EXPECT_FALSE(stage.fish("Normal").IsStopMoving());

  const float bigStart = stage.fish("Big").transform().position().x;
  stage.StepTo(4.05f);
  const Vector3 end = lure.transform().position();
  // The lure travels 20 units in 4 s at a slant of 3 degrees. The cosine gives 19.97 units
  // sideways, so from x 20 it ends near 0.03. The sine gives a rise of about 1.05, of which the
  // next check asks only the direction.
  EXPECT_NEAR(end.x, 20 - 20 * std::cos(3 * 3.14159265f / 180), 0.05f) << "towards the middle line";
  EXPECT_GT(end.y, -2) << "slightly upwards";
  EXPECT_GT(stage.fish("Big").transform().position().x, bigStart + 2) << "the big fish swims to it";

  // Two seconds after the reel: hidden, and the chasers wander again.
  stage.StepTo(6.1f);
  // The reel takes 4 s and the lure stays 2 s more, so 6.1 s is just past the end.
  EXPECT_FALSE(lure.activeSelf());
  EXPECT_FALSE(stage.fish("Big").IsStopMoving());
  EXPECT_FALSE(stage.fish("Monster").IsStopMoving());
  // The target must be cleared as well, not just the stop flag, or the fish would still hold on to
  // the hidden lure.
  EXPECT_FALSE(stage.fish("Big").GetComponent<FishSeekBait>()->Target);
}

TEST(SpawnFishBaitTest, ALureSpawnerWithoutCastPointsNeverCasts) {
  LureStage stage({});
  stage.h.Step();
  // Casts directly instead of through the player. With an empty point list the spawner must give
  // up before it shows the lure or gathers any fish.
  stage.bait().SpawnABait();
  EXPECT_FALSE(stage.bait().LureObj->activeSelf());
  EXPECT_TRUE(stage.bait().ListFish.empty());
  EXPECT_TRUE(std::any_of(stage.h.log.lines.begin(), stage.h.log.lines.end(), [](const LogLine& line) {
    return line.level == LogLevel::Error && line.text.find("no cast points") != std::string::npos;
  }));
}
