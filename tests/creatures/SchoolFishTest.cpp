// Schools: the formation behind a leader, leader changes, a leader's death, and the bonus when
// the player eats the last member.
#include <algorithm>

#include "creatures/FishStage.h"
#include "creatures/SchoolFish.h"

using namespace murkwell;
using namespace murkwell::fishtest;

namespace {

// Builds schools by hand, without the spawner, so each test knows its members' order and starting
// places.
class SchoolFishTest : public FishStage {
 protected:
  // Made the way the school spawner makes one: members under the school, following, reporting
  // their deaths to it; then the school's setup.
  SchoolFish& MakeSchool(int members) {
    GameObject& go = h.Create("SchoolFish");
    SchoolFish& school = go.AddComponent<SchoolFish>();
    for (int i = 0; i < members; ++i) {
      // Each member starts 0.7 further right and 0.3 higher than the one before, so no two share
      // an offset from the leader.
      Fish& fish = MakeFish("member" + std::to_string(i), {FishSize::Small, {-2.0f + i * 0.7f, 0.3f * i, 0}, {3, 1}});
      fish.transform().SetParent(&go.transform());
      school.ListFish.push_back(fish);
      // The handler holds a Ref, so a death reported after the school has gone does nothing.
      Ref<SchoolFish> owner = school;
      fish.FishDead.Add([owner](Fish* f, bool byPlayer) { if (owner) owner->Dead(f, byPlayer); }, &school);
      fish.ShouldFollow = true;
    }
    // Comes after the loop, because setup picks the leader from the list and records one offset
    // per member.
    school.SetupSchoolFish();
    return school;
  }
  // A leader is a member that doesn't follow; Refs whose fish is gone are skipped.
  static int Leaders(const SchoolFish& school) {
    return static_cast<int>(std::count_if(school.ListFish.begin(), school.ListFish.end(),
                                          [](const Ref<Fish>& f) { return f && !f->ShouldFollow; }));
  }
};

}  // namespace

TEST_F(SchoolFishTest, SetupMakesTheFirstMemberLeadAndGivesEveryoneItsHeading) {
  SchoolFish& school = MakeSchool(5);
  Fish& leader = *school.ListFish[0];
  EXPECT_EQ(school._targetFish.get(), &leader);
  EXPECT_EQ(Leaders(school), 1);
  EXPECT_FALSE(leader.ShouldFollow);
  ASSERT_EQ(school._listDistanceAndFactor.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i) {
    Fish& member = *school.ListFish[i];
    EXPECT_EQ(member.DirectionMove(), leader.DirectionMove());
    EXPECT_EQ(FacingSign(member), FacingSign(leader));
    // x and y hold leader minus member: for member 1, -2.0 - (-1.3) = -0.7 and 0 - 0.3 = -0.3. z
    // is the share of the gap closed each frame.
    const Vector3 entry = school._listDistanceAndFactor[i];
    EXPECT_FLOAT_EQ(entry.x, leader.transform().position().x - member.transform().position().x);
    EXPECT_FLOAT_EQ(entry.y, leader.transform().position().y - member.transform().position().y);
    EXPECT_GE(entry.z, 0.01f);
    EXPECT_LE(entry.z, 0.05f);
  }
  // Read before any frame runs, while the countdown is still a whole number.
  EXPECT_TRUE(school._countTime == 5 || school._countTime == 6 || school._countTime == 7) << school._countTime;
  h.Step();
  EXPECT_EQ(school.TotalFish, 5);
}

TEST_F(SchoolFishTest, FollowersKeepTheirPlacesBehindTheLeader) {
  SchoolFish& school = MakeSchool(3);
  for (Vector3& entry : school._listDistanceAndFactor) entry.z = 1;  // close the whole gap each frame
  Fish& leader = *school.ListFish[0];
  const Vector3 start = leader.transform().position();
  // 90 frames are 1.5 s, less than the shortest countdown of 5 s, so the lead can't change during
  // the swim.
  h.Step(90);
  const Vector3 lead = leader.transform().position();
  ASSERT_GT(Vector3::Distance(lead, start), 0.1f) << "the leader swims";
  for (std::size_t i = 1; i < 3; ++i) {
    const Vector3 entry = school._listDistanceAndFactor[i];
    EXPECT_NEAR(school.ListFish[i]->transform().position().x, lead.x - entry.x, 0.02f);
    EXPECT_NEAR(school.ListFish[i]->transform().position().y, lead.y - entry.y, 0.02f);
  }
}

TEST_F(SchoolFishTest, TheLeadChangesToOneMemberWhenItsTimeComes) {
  SchoolFish& school = MakeSchool(4);
  // Shorter than one frame of 1/60 s, so a single step runs it out.
  school._countTime = 0.01f;
  h.Step();
  EXPECT_EQ(Leaders(school), 1);
  ASSERT_TRUE(school._targetFish);
  EXPECT_FALSE(school._targetFish->ShouldFollow);
  // A fresh countdown has begun; the bound lies a little under 5 to leave room for time already
  // taken off.
  EXPECT_GE(school._countTime, 4.9f);
  EXPECT_LE(school._countTime, 10.0f);
}

TEST_F(SchoolFishTest, ASurvivorLeadsAtOnceWhenTheLeaderDies) {
  SchoolFish& school = MakeSchool(5);
  h.Step();
  // After the death this pointer is only compared, never followed.
  Fish* oldLeader = school._targetFish.get();
  oldLeader->DeadByAnotherFish({0, 0, 0}, 0.12f);

  // No step comes between the death and these checks, so the new leader must be chosen while the
  // death is being reported.
  EXPECT_EQ(school.TotalFish, 4);
  ASSERT_EQ(school.ListFish.size(), 4u);
  Fish* leader = school._targetFish.get();
  ASSERT_NE(leader, nullptr);
  EXPECT_NE(leader, oldLeader);
  EXPECT_EQ(Leaders(school), 1);
  for (const Ref<Fish>& member : school.ListFish) EXPECT_EQ(member->DirectionMove(), leader->DirectionMove());
}

TEST_F(SchoolFishTest, OnlyThePlayerEatingTheLastMemberPaysTheBonus) {
  struct Case {
    bool byPlayer;
    int score;
  } cases[] = {{true, 500}, {false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.byPlayer);
    // Forgets the sounds of the previous round, so the count below covers this school only.
    Trace::ClearRecorded();
    // The score carries over from round to round, so only the difference is compared.
    const int before = manager->GetScore();
    SchoolFish& school = MakeSchool(2);
    Ref<GameObject> object = school.gameObject();
    h.Step();

    // DeadInto stands for being eaten by the player, DeadByAnotherFish for any other eater.
    school.ListFish[1]->DeadInto({0, 0, 0}, 0.12f);  // a follower, by the player: no bonus yet
    EXPECT_EQ(manager->GetScore(), before);
    Fish& last = *school.ListFish[0];
    if (c.byPlayer)
      last.DeadInto({0, 0, 0}, 0.12f);
    else
      last.DeadByAnotherFish({0, 0, 0}, 0.12f);
    h.Step();

    EXPECT_FALSE(object) << "the school goes with its last member";
    EXPECT_EQ(manager->GetScore() - before, c.score);
    EXPECT_EQ(SoundsNamed("SE_SchoolEat"), c.byPlayer ? 1 : 0);
  }
}

TEST_F(SchoolFishTest, AMemberEatenBeforeTheSchoolsFirstFrameIsNotItsLast) {
  SchoolFish& school = MakeSchool(3);
  Ref<GameObject> object = school.gameObject();
  const int before = manager->GetScore();
  // No frame has run since MakeSchool, so this death arrives before the school's first update. It
  // must neither remove the school nor pay the bonus, and the count after the step must be 3 - 1 =
  // 2.
  school.ListFish[2]->DeadInto({0, 0, 0}, 0.12f);  // eaten in the frame the school was made
  h.Step();
  EXPECT_TRUE(object) << "two members still swim";
  EXPECT_EQ(school.TotalFish, 2);
  EXPECT_EQ(manager->GetScore(), before);
}
