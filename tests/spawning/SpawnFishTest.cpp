/*
 * Checks how a fish spawner turns its balance rows into batches: how many fish, how often, and up
 * to what total. Each test hands a building function to SpawnStage, moves the game clock with
 * StepTo and counts the live fish under the spawner. StepTo takes the time since loading, not a
 * length, so its values must rise within a test. Checks sit about 0.05 s before or after a batch
 * is due. A Row reads as total, seconds between batches, height of the band, and fish per batch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/render/SpriteRenderer.h"
#include "spawning/SpawnFish.h"
#include "spawning/SpawnStage.h"

namespace murkwell {
namespace {

using spawntest::FishTemplate;
using spawntest::Row;
using spawntest::Spawner;
using spawntest::SpawnStage;
using Rows = std::vector<BalanceInfo>;

// Runs while the manager still sleeps, so the rows and the flag are set before the spawner's first
// frame reads them.
SpawnFish& AddSpawnFish(GameObject& spawner, Rows rows, bool fromBegin = true) {
  SpawnFish& component = spawner.AddComponent<SpawnFish>();
  component._listBalance = std::move(rows);
  component._shouldSpawnFromBegin = fromBegin;
  return component;
}

// One SpawnFish at (5, 2) with a Small template child.
teststage::StageParts OneSpawner(Rows rows, bool fromBegin = true) {
  // Captured by value, since the function runs later, while the stage is loading, when the
  // arguments of OneSpawner are gone.
  return [rows, fromBegin](GameManager& gm) {
    GameObject& spawner = Spawner(gm, "Spawner", {5, 2, 0});
    AddSpawnFish(spawner, rows, fromBegin);
    FishTemplate(spawner, "Small", FishSize::Small);
  };
}

TEST(SpawnFishTest, BatchesFollowTheRowUntilTheRunningCapEvenWhenEverythingIsEaten) {
  // Two fish at 0 s, two at 4 s, and at 8 s only one, because 5 less 4 leaves room for one.
  SpawnStage stage(OneSpawner(Rows{Row(5, 4, 3, 2)}));
  ASSERT_TRUE(stage.loaded);

  stage.h.Step();
  auto first = stage.FishUnder("Spawner");
  ASSERT_EQ(first.size(), 2u) << "the first batch comes at once";
  for (Fish* fish : first) {
    // Placed half a unit right of the spawner, inside the 3-unit band above it.
    const Vector3 p = fish->transform().position();
    // The tolerance leaves room for what a fish may swim in its first frame.
    EXPECT_NEAR(p.x, 5.5f, 0.05f);
    EXPECT_GE(p.y, 2.0f - 0.05f);
    EXPECT_LE(p.y, 5.0f + 0.05f);
  }
  EXPECT_FALSE(stage.Child("Spawner", 0).activeSelf()) << "the template stays inactive";

  stage.StepTo(3.95f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 2);
  stage.StepTo(4.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 4);
  stage.StepTo(8.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 5) << "only one left under the cap of 5";

  // Every fish eaten: none come back, the cap counts what was made.
  for (Fish* fish : stage.FishUnder("Spawner")) fish->DeadImmediately();
  // Batches would have been due at 12, 16 and 20 s, so the spawner had three chances to refill.
  stage.StepTo(20.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 0);
  EXPECT_EQ(stage.Find("Spawner").GetComponent<SpawnFish>()->_currentQuantity, 5);
}

TEST(SpawnFishTest, GrowingSwitchesTheRowButTheCapKeepsCountingFromTheStart) {
  // Small: 10 fish at once, every 2 s. Normal: 4 per batch every 3 s up to 20 in all.
  SpawnStage stage(OneSpawner(Rows{Row(10, 2, 0, 10), Row(20, 3, 0, 4)}));
  ASSERT_TRUE(stage.loaded);
  stage.h.Step();
  EXPECT_EQ(stage.CountUnder("Spawner"), 10);

  stage.StepTo(0.5f);
  stage.Grow(FishSize::Normal);
  // The wait already running keeps its 2 s; the Normal row's 3 s applies from the next one.
  stage.StepTo(2.05f);
  // The batch at 2 s already takes its size from the Normal row: 10 and 4 make 14. The next comes
  // 3 s later, at 5 s, and makes 18.
  EXPECT_EQ(stage.CountUnder("Spawner"), 14);
  stage.StepTo(4.95f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 14);
  stage.StepTo(5.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 18);

  // A size beyond the table keeps the last row reached.
  stage.Grow(FishSize::Big);
  stage.StepTo(8.05f);
  // Due at 8 s with 18 made, this batch of 4 is cut to 2 by the total of 20.
  EXPECT_EQ(stage.CountUnder("Spawner"), 20) << "10 more after the Small row's 10, not 20 more";
  stage.StepTo(14.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 20);
  const SpawnFish& spawner = *stage.Find("Spawner").GetComponent<SpawnFish>();
  EXPECT_EQ(spawner._currentBalance.TotalQuantity, 20);
  EXPECT_EQ(spawner._currentBalance.TimeSpawn, 3.0f);
}

TEST(SpawnFishTest, SortingOrderRunsOnAcrossEverySpawnerOfTheStage) {
  SpawnStage stage([](GameManager& gm) {
    GameObject& a = Spawner(gm, "A", {-5, 0, 0});
    AddSpawnFish(a, {Row(10, 1, 0, 2)});
    FishTemplate(a, "SmallA", FishSize::Small);
    GameObject& b = Spawner(gm, "B", {5, 0, 0});
    AddSpawnFish(b, {Row(10, 1, 0, 3)});
    FishTemplate(b, "SmallB", FishSize::Small);
  });
  ASSERT_TRUE(stage.loaded);
  stage.StepTo(1.05f);  // two batches from each spawner

  std::vector<int> orders;
  for (const char* name : {"A", "B"})
    for (Fish* fish : stage.FishUnder(name))
      orders.push_back(fish->GetComponent<SpriteRenderer>()->sortingOrder());
  ASSERT_EQ(orders.size(), 10u);
  // The list is grouped by spawner while numbers are handed out in order of spawning, so it is
  // sorted first. Two batches of 2 and two of 3 must then give 2 to 11 without a gap or a repeat,
  // and leave 12 as the next.
  std::sort(orders.begin(), orders.end());
  for (size_t i = 0; i < orders.size(); ++i) EXPECT_EQ(orders[i], 2 + static_cast<int>(i));
  EXPECT_EQ(stage.manager().zOrder, 12);
}

TEST(SpawnFishTest, ARandomTemplateIsDrawnOncePerBatch) {
  SpawnStage stage([](GameManager& gm) {
    GameObject& spawner = Spawner(gm, "Spawner", {0, 0, 0});
    // The total of 100 is far above the 26 fish made here, so the cap never shortens a batch.
    SpawnFish& component = AddSpawnFish(spawner, {Row(100, 1, 0, 2)});
    component._isRandomFish = true;
    component._listRandomFish = {FishTemplate(spawner, "Small", FishSize::Small),
                                 FishTemplate(spawner, "Normal", FishSize::Normal)};
  });
  ASSERT_TRUE(stage.loaded);

  std::set<FishSize> seen;
  std::set<Fish*> counted;
  stage.h.Step();
  for (int batch = 0; batch < 12; ++batch) {
    std::vector<Fish*> fresh;
    // New fish are told apart by address, which works only while no fish is freed during the test,
    // as a later one might get the same address.
    for (Fish* fish : stage.FishUnder("Spawner"))
      if (counted.insert(fish).second) fresh.push_back(fish);
    ASSERT_EQ(fresh.size(), 2u) << "batch " << batch;
    EXPECT_EQ(fresh[0]->SizeOfFish(), fresh[1]->SizeOfFish()) << "batch " << batch;
    seen.insert(fresh[0]->SizeOfFish());
    // Moves just past the next batch, so each turn of the loop finds exactly one new batch.
    stage.StepTo(1.05f + static_cast<float>(batch));
  }
  // If both templates are equally likely, twelve equal draws have a chance of 1 in 2048; the
  // stage's fixed seed makes the result the same on each run.
  EXPECT_EQ(seen.size(), 2u) << "both templates come up over twelve batches";
  EXPECT_FALSE(stage.Child("Spawner", 0).activeSelf());
  EXPECT_FALSE(stage.Child("Spawner", 1).activeSelf());
}

TEST(SpawnFishTest, NoFishAfterTheStageEndsButTheScheduleKeepsRunning) {
  SpawnStage stage(OneSpawner(Rows{Row(100, 1, 0, 1)}, /*fromBegin=*/false));
  ASSERT_TRUE(stage.loaded);
  stage.h.Step();
  EXPECT_EQ(stage.CountUnder("Spawner"), 0) << "without _shouldSpawnFromBegin the first batch waits";
  stage.StepTo(1.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 1);

  stage.manager().IsGameEnd = true;
  // The batches due at 2, 3 and 4 s fall while the flag is up. They are lost and not made up
  // later, which is why the count ends at 2 and not at 5.
  stage.StepTo(4.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 1);

  // A revive clears the flag: the chain never stopped, so the next batch is on time.
  stage.manager().IsGameEnd = false;
  stage.StepTo(4.95f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 1);
  stage.StepTo(5.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 2);
}

TEST(SpawnFishTest, SpawningHaltsWhileTheGameIsPaused) {
  SpawnStage stage(OneSpawner(Rows{Row(100, 1, 0, 1)}));
  ASSERT_TRUE(stage.loaded);
  stage.StepTo(0.5f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 1);

  Time::SetTimeScale(0);
  // StepSeconds must be used here: game time stands still at a scale of 0, so StepTo would loop
  // forever.
  stage.h.StepSeconds(5);
  EXPECT_EQ(stage.CountUnder("Spawner"), 1);

  Time::SetTimeScale(1);
  // The game clock resumes from 0.5 s, so the batch due at 1 s comes half a second after the
  // pause, whatever the pause's length.
  stage.StepTo(1.05f);
  EXPECT_EQ(stage.CountUnder("Spawner"), 2);
}

TEST(SpawnFishTest, AnEmptyTableSpawnsNothing) {
  SpawnStage stage(OneSpawner(Rows{}));
  ASSERT_TRUE(stage.loaded);
  stage.StepTo(3);
  EXPECT_EQ(stage.CountUnder("Spawner"), 0);
  // Growing looks for a row as well, so it must cope with an empty table too. The unchanged zOrder
  // shows that no sorting number was used up.
  stage.Grow(FishSize::Normal);
  stage.StepTo(4);
  EXPECT_EQ(stage.CountUnder("Spawner"), 0);
  EXPECT_EQ(stage.manager().zOrder, 2);
}

}  // namespace
}  // namespace murkwell
