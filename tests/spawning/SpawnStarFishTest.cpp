// The item spawner: batches under the cap, the count of live items, and a batch made on demand
// with fewer spawn points than items.

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "creatures/Item.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"
#include "spawning/SpawnStarFish.h"
#include "stage/StageFixture.h"

using namespace murkwell;

namespace {

// Gives each test a stage manager that has had its first frame, and a way to build item spawners
// whose batches come only when asked for. The fixed seed makes the draws repeatable.
class SpawnStarFishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Random::Seed(99);
    manager = &teststage::MakeStageManager(h);
    h.Step();
  }

  // A spawner at (0, -4) with an inactive star-fish template child; not started yet.
  SpawnStarFish& MakeSpawner(int rate, int cap, std::vector<Vector3> points) {
    GameObject& go = h.Create("SpawnStarFish");
    // Kept inactive while its fields are filled in, so the spawner cannot start with half its
    // settings. Switching it on and stepping one frame then starts it.
    go.SetActive(false);
    go.transform().SetPosition({0, -4, 0});
    SpawnStarFish& spawner = go.AddComponent<SpawnStarFish>();
    GameObject& star = h.Create("Star", &go.transform());
    star.SetTag("Item");
    star.AddComponent<CircleCollider2D>();
    Item& item = star.AddComponent<Item>();
    item._itemType = ItemType::StarFish;
    spawner._starFishPrefaps = item;
    spawner._rateSpawn = rate;
    spawner._maxQuantiy = cap;
    spawner._spawnPointList = std::move(points);
    // Equal limits fix the wait at 100 s, far longer than most tests run.
    spawner._minTimeSpawn = spawner._maxTimeSpawn = 100;  // no routine batch during a test
    go.SetActive(true);
    h.Step();
    return spawner;
  }

  // Counts active items that are not marked destroyed, so an item removed in this frame is left
  // out at once.
  static std::vector<Item*> Alive(SpawnStarFish& spawner) {
    std::vector<Item*> out;
    for (Item* item : spawner.gameObject().GetComponentsInChildren<Item>(false))
      if (!item->gameObject().IsDestroyed()) out.push_back(item);
    return out;
  }

  TempStore store;
  Harness h;
  GameManager* manager = nullptr;
};

TEST_F(SpawnStarFishTest, AManualBatchNeverRepeatsAPointAndStopsWhenThePointsRunOut) {
  const std::vector<Vector3> points{{-3, 0, 0}, {3, 0, 0}};
  // A rate of 3 with two points leaves the third item without a place.
  SpawnStarFish& spawner = MakeSpawner(3, 50, points);

  for (int batch = 0; batch < 10; ++batch) {
    for (Item* item : Alive(spawner)) item->RemoveItem();
    // Lets the removals finish, so the quantity is back to 0 before the next batch tests it
    // against the cap.
    h.Step();
    spawner.ManualSpawnItem();
    std::set<float> xs;
    for (Item* item : Alive(spawner)) xs.insert(item->transform().position().x);
    EXPECT_EQ(xs, (std::set<float>{-3, 3})) << "one item on each of the two points, batch " << batch;
    // Two and not the rate of 3: only items really made are counted.
    EXPECT_EQ(spawner._currentQuantity, 2);
  }
  // Each matching line adds 1. Ten short batches must give one warning in total, not ten.
  int warnings = 0;
  for (const LogLine& line : h.log.lines)
    warnings += line.level == LogLevel::Warning && line.text.find("spawn points") != std::string::npos;
  EXPECT_EQ(warnings, 1) << "the short batch is reported once";
}

TEST_F(SpawnStarFishTest, TheCapIsTestedOnceBeforeABatchAndTakenItemsCountDown) {
  SpawnStarFish& spawner = MakeSpawner(2, 3, {});
  std::vector<int> counts;
  // The event is raised only when an item goes: the batches above 0 leave no entry, and the two
  // endings from 4 alive give 3 and then 2.
  spawner.ItemQuantityChange.Add([&](int n) { counts.push_back(n); });

  spawner.ManualSpawnItem();
  EXPECT_EQ(Alive(spawner).size(), 2u);
  spawner.ManualSpawnItem();  // 2 alive, under the cap of 3: a whole batch of 2
  EXPECT_EQ(Alive(spawner).size(), 4u);
  spawner.ManualSpawnItem();  // 4 alive: none
  EXPECT_EQ(Alive(spawner).size(), 4u);

  Alive(spawner).front()->GetInto({0, 0, 0});
  Alive(spawner).back()->RemoveItem();
  // Gives the taken item time to finish going, as GetInto need not end it in the same frame.
  h.StepSeconds(0.2f);
  EXPECT_EQ(counts, (std::vector<int>{3, 2}));
  spawner.ManualSpawnItem();
  EXPECT_EQ(Alive(spawner).size(), 4u);

  // The end of the stage holds the routine's batches back, not the manual ones.
  manager->IsGameEnd = true;
  // The routine is still in the 100 s wait it began with, so the new half second can only apply
  // after that. Stepping 100.5 s goes past that wait, so the routine does get its turn with the
  // flag up.
  spawner._minTimeSpawn = spawner._maxTimeSpawn = 0.5f;
  for (Item* item : Alive(spawner)) item->RemoveItem();
  h.Step();
  h.StepSeconds(100.5f);
  EXPECT_EQ(Alive(spawner).size(), 0u);
  spawner.ManualSpawnItem();
  EXPECT_EQ(Alive(spawner).size(), 2u);
}

TEST_F(SpawnStarFishTest, EveryWayAnItemEndsCountsItDownOnce) {
  // Taken, removed, swept off by the fury (no event), blown up as a mine (destroyed outright).
  const std::vector<std::pair<const char*, void (*)(Item&)>> endings = {
      {"taken", [](Item& i) { i.GetInto({0, 0, 0}); }},
      {"removed", [](Item& i) { i.RemoveItem(); }},
      {"taken at once", [](Item& i) { i.GetImmediately(); }},
      {"destroyed", [](Item& i) { Destroy(i.gameObject()); }},
  };
  for (const auto& [what, end] : endings) {
    SCOPED_TRACE(what);
    SpawnStarFish& spawner = MakeSpawner(2, 2, {});
    std::vector<int> counts;
    spawner.ItemQuantityChange.Add([&](int n) { counts.push_back(n); });
    spawner.ManualSpawnItem();
    ASSERT_EQ(Alive(spawner).size(), 2u);
    end(*Alive(spawner).front());
    h.StepSeconds(0.3f);
    // Exactly one entry: an ending that counted down twice would add a 0, and one that was missed
    // would leave the list empty.
    EXPECT_EQ(counts, (std::vector<int>{1}));
    EXPECT_EQ(spawner._currentQuantity, 1);
    // One item left is under the cap of 2, so a full batch of 2 is added and makes 3.
    spawner.ManualSpawnItem();  // under the cap again: a new batch
    EXPECT_EQ(Alive(spawner).size(), 3u);
    // The listener holds a reference to this turn's counts, so the spawner must be gone before
    // they leave scope.
    Destroy(spawner.gameObject());
    h.Step();
  }
}

TEST_F(SpawnStarFishTest, ASpawnerDestroyedWithItsItemsRaisesNoCount) {
  SpawnStarFish& spawner = MakeSpawner(2, 2, {});
  int raised = 0;
  spawner.ItemQuantityChange.Add([&](int) { ++raised; });
  spawner.ManualSpawnItem();
  Destroy(spawner.gameObject());
  // Carries out the destruction while raised is still in scope. The items go down with their
  // parent, and none of them may report a new count on the way.
  h.Step();
  EXPECT_EQ(raised, 0);
}

}  // namespace
