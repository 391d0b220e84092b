/*
 * Checks the school spawner in its two modes: timed, with random batch sizes and a cap, and
 * balanced, where rows set the size and the interval and no cap applies. TimedSchools and
 * BalancedSchools build the spawner, and CountSchools is read before and after each due time to
 * get the size of a batch. Random tests fix a seed and assert ranges, so they hold for any draw
 * within the rules. The last test follows one school from its first frame until its members are
 * all eaten.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "creatures/SchoolFish.h"
#include "spawning/SpawnSchoolFish.h"
#include "spawning/SpawnStage.h"

namespace murkwell {
namespace {

using spawntest::FishTemplate;
using spawntest::Row;
using spawntest::Spawner;
using spawntest::SpawnStage;
using Rows = std::vector<BalanceInfo>;

// Timed mode: batches of 0..3 schools of three every 2 s while fewer than 6 were made; schools
// rise 0..3 units above the spawner at (5, 2); members sit within one unit of the centre.
teststage::StageParts TimedSchools(bool firstTime = true, int maxQuantity = 6, int rate = 3, int perSchool = 3) {
  return [=](GameManager& gm) {
    GameObject& spawner = Spawner(gm, "Schools", {5, 2, 0});
    SpawnSchoolFish& schools = spawner.AddComponent<SpawnSchoolFish>();
    schools._offsetRandomFrom = -1;
    schools._offsetRandomTo = 1;
    schools._numberOfFishSchool = perSchool;
    // The range leaves its upper end out, so 4 gives rises of 0 to 3, while the rate of 3 below
    // includes it and gives 0 to 3 schools.
    schools._rangeSpawn = 4;
    schools._maxQuantity = maxQuantity;
    schools._rateSpawn = rate;
    schools._timeSpawn = 2;
    schools._shouldSpawnFirstTime = firstTime;
    schools.UseBallanceList = false;
    FishTemplate(spawner, "Member", FishSize::Small);
  };
}

teststage::StageParts BalancedSchools(Rows rows) {
  return [rows](GameManager& gm) {
    GameObject& spawner = Spawner(gm, "Schools", {0, 0, 0});
    SpawnSchoolFish& schools = spawner.AddComponent<SpawnSchoolFish>();
    schools._numberOfFishSchool = 2;
    schools._shouldSpawnFirstTime = true;
    schools.UseBallanceList = true;
    schools._listBalance = rows;
    FishTemplate(spawner, "Member", FishSize::Small);
  };
}

// Looks only at direct children, which also include the Member template; asking for the SchoolFish
// component leaves that one out.
std::vector<SchoolFish*> Schools(SpawnStage& stage) {
  std::vector<SchoolFish*> out;
  for (auto& child : stage.Find("Schools").children())
    if (!child->IsDestroyed())
      if (auto* school = child->GetComponent<SchoolFish>()) out.push_back(school);
  return out;
}
int CountSchools(SpawnStage& stage) { return static_cast<int>(Schools(stage).size()); }

TEST(SpawnSchoolFishTest, TimedModeMakesOneSchoolAtOnceThenRandomBatchesUntilTheCap) {
  SpawnStage stage(TimedSchools(), /*seed=*/11);
  ASSERT_TRUE(stage.loaded);
  stage.h.Step(2);
  auto schools = Schools(stage);
  ASSERT_EQ(schools.size(), 1u) << "exactly one school at once";

  // The school as it was just placed.
  SchoolFish& school = *schools.front();
  EXPECT_EQ(school.gameObject().name(), "SchoolFish");
  const Vector3 centre = school.transform().position();
  EXPECT_FLOAT_EQ(centre.x, 5.5f);
  // The spawner stands at y 2, so the rise is what was drawn from the range.
  const float rise = centre.y - 2.0f;
  EXPECT_FLOAT_EQ(rise, std::round(rise)) << "the rise is a whole number of units";
  EXPECT_GE(rise, 0.0f);
  EXPECT_LE(rise, 3.0f);
  ASSERT_EQ(school.ListFish.size(), 3u);
  int leaders = 0;
  for (auto& member : school.ListFish) {
    ASSERT_TRUE(member);
    EXPECT_EQ(&member->transform().parent()->gameObject(), &school.gameObject());
    // Taken from the school's centre, since the rise of the school is already in both positions.
    // The small extra allows for rounding.
    const Vector3 offset = member->transform().position() - centre;
    EXPECT_LE(std::fabs(offset.x), 1.0f + 1e-4f);
    EXPECT_LE(std::fabs(offset.y), 1.0f + 1e-4f);
    if (!member->ShouldFollow) ++leaders;
  }
  EXPECT_EQ(leaders, 1) << "every member but the leader follows";
  EXPECT_FALSE(stage.Child("Schools", 0).activeSelf()) << "the template stays inactive";

  // Batches every 2 s of 0..3 schools, tested against the cap once per batch.
  int before = 1;
  for (int batch = 1; batch <= 15; ++batch) {
    stage.StepTo(2.0f * static_cast<float>(batch) + 0.1f);
    const int now = CountSchools(stage);
    const int made = now - before;
    // The cap is read before a batch, not before each school: with 5 made, 5 is under 6 and a full
    // batch of 3 still comes, which makes 8.
    if (before >= 6) {
      EXPECT_EQ(made, 0) << "batch " << batch << " came after the cap";
    } else {
      EXPECT_GE(made, 0);
      EXPECT_LE(made, 3) << "batch " << batch;
    }
    before = now;
  }
  EXPECT_GE(before, 6);
  EXPECT_LE(before, 8) << "a batch may pass the cap, by at most its own size less one";
  // No school dies in this test, so the number made and the number alive agree.
  EXPECT_EQ(stage.Find("Schools").GetComponent<SpawnSchoolFish>()->_currentQuantity, before);
}

TEST(SpawnSchoolFishTest, TimedBatchSizesCoverZeroToTheRateBothIncluded) {
  // At most 2 schools in each of 40 batches make 80, so the cap of 1000 plays no part. One fish
  // per school keeps the stage small.
  SpawnStage stage(TimedSchools(/*firstTime=*/false, /*maxQuantity=*/1000, /*rate=*/2, /*perSchool=*/1), /*seed=*/21);
  ASSERT_TRUE(stage.loaded);
  std::set<int> sizes;
  int before = 0;
  for (int batch = 1; batch <= 40; ++batch) {
    stage.StepTo(2.0f * static_cast<float>(batch) + 0.1f);
    const int now = CountSchools(stage);
    sizes.insert(now - before);
    before = now;
  }
  // Comparing whole sets proves both that 0 and 2 do turn up and that nothing beyond them does.
  EXPECT_EQ(sizes, (std::set<int>{0, 1, 2}));
}

TEST(SpawnSchoolFishTest, TimedModeWithoutFirstTimeWaitsAWholeInterval) {
  SpawnStage stage(TimedSchools(/*firstTime=*/false), /*seed=*/3);
  ASSERT_TRUE(stage.loaded);
  // Checked only before the first batch at 2 s: that batch may be empty, so a count after it would
  // prove nothing.
  stage.StepTo(1.95f);
  EXPECT_EQ(CountSchools(stage), 0);
}

TEST(SpawnSchoolFishTest, BalanceModeMakesTheRowsSchoolsWithoutACap) {
  // TotalQuantity 1 is not a cap for schools.
  SpawnStage stage(BalancedSchools(Rows{Row(1, 3, 0, 2), Row(1, 1, 0, 1)}));
  ASSERT_TRUE(stage.loaded);
  stage.h.Step();
  EXPECT_EQ(CountSchools(stage), 2);
  stage.StepTo(3.05f);
  EXPECT_EQ(CountSchools(stage), 4);

  stage.Grow(FishSize::Normal);  // the 3 s wait under way keeps its length
  stage.StepTo(5.95f);
  EXPECT_EQ(CountSchools(stage), 4);
  // The wait begun at 3 s ends at 6 s, and its batch has the second row's single school. From
  // there the 1 s interval applies, so 7 and 8 s bring the count to 7.
  stage.StepTo(6.05f);
  EXPECT_EQ(CountSchools(stage), 5);
  stage.StepTo(8.05f);
  EXPECT_EQ(CountSchools(stage), 7);
}

TEST(SpawnSchoolFishTest, NoSchoolsWhileTheStageHasEnded) {
  // Even a total of 0 holds nothing back in this mode.
  SpawnStage stage(BalancedSchools(Rows{Row(0, 1, 0, 1)}));
  ASSERT_TRUE(stage.loaded);
  stage.h.Step();
  EXPECT_EQ(CountSchools(stage), 1);
  stage.manager().IsGameEnd = true;
  stage.StepTo(3.05f);
  EXPECT_EQ(CountSchools(stage), 1);
  stage.manager().IsGameEnd = false;
  stage.StepTo(4.05f);
  EXPECT_EQ(CountSchools(stage), 2) << "the waiting went on through the end";
}

TEST(SpawnSchoolFishTest, EatingAWholeSchoolPaysTheBonusOnce) {
  SpawnStage stage(TimedSchools());
  ASSERT_TRUE(stage.loaded);
  stage.h.Step(3);  // the school has had its first frame
  auto schools = Schools(stage);
  ASSERT_EQ(schools.size(), 1u);
  // A Ref turns false once its object is destroyed, which the later check relies on; the plain
  // pointer from Schools would be left dangling. The member list is copied because the original
  // goes away with the school.
  Ref<SchoolFish> school = schools.front();
  std::vector<Ref<Fish>> members = school->ListFish;
  ASSERT_EQ(members.size(), 3u);

  members[0]->DeadImmediately();
  members[1]->DeadImmediately();
  stage.h.Step();
  EXPECT_TRUE(school) << "the school lives while a member does";
  EXPECT_EQ(stage.manager().GetScore(), 0);

  members[2]->DeadImmediately();
  stage.h.Step();
  EXPECT_FALSE(school);
  // The score was still 0 after two deaths, so the 500 comes with the last member and the end of
  // the school.
  EXPECT_EQ(stage.manager().GetScore(), 500);
}

}  // namespace
}  // namespace murkwell
