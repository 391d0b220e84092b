/*
 * Checks how the player fish turns bites into experience, score, growth, a frenzy level and a
 * cleared stage, and how its double-tap suction spends and regains charge. Tests of pure
 * arithmetic call the player's methods directly; tests of contact land the player first, put a
 * fish 0.4 units to its left, where the mouth is, and step frames so that the touch does the work.
 * Sounds are counted from the recorded trace, which is cleared first where earlier ones would
 * disturb the count.
 */
#include <cmath>
#include <vector>

#include "play/PlayerTest.h"
#include "platform/Time.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

class PlayerEatingTest : public PlayerStage {};

// --- experience --------------------------------------------------------------------------------

struct ExperienceCase {
  int stage;
  FishSize player, fish;
  float expected;
};

// The expected value is a base for the pair of sizes times a stage factor. Big on Big gives 2.2 at
// stage 8 and 2.2 * 0.9 = 1.98 at stage 9. Small on Small has base 1 and so shows the factor
// itself: 0.85 at stage 17, 0.75 at 21, 0.7 at 36 and 0.6 at 37.
TEST_F(PlayerEatingTest, ExperienceFollowsSizeAndStage) {
  const ExperienceCase cases[] = {
      {10, FishSize::Normal, FishSize::Small, 0.45f}, {10, FishSize::Normal, FishSize::Normal, 1.8f},
      {1, FishSize::Small, FishSize::Small, 1.0f},    {8, FishSize::Big, FishSize::Big, 2.2f},
      {9, FishSize::Big, FishSize::Big, 1.98f},       {16, FishSize::Small, FishSize::Normal, 0.9f},
      {17, FishSize::Small, FishSize::Small, 0.85f},  {20, FishSize::Normal, FishSize::Big, 0.935f},
      {21, FishSize::Small, FishSize::Small, 0.75f},  {31, FishSize::Big, FishSize::Monster, 2.8f},
      {36, FishSize::Small, FishSize::Small, 0.7f},   {37, FishSize::Small, FishSize::Small, 0.6f},
      {60, FishSize::Big, FishSize::Big, 1.32f},
  };
  PlayerController& p = MakeStage({.stage = 10});
  ASSERT_EQ(p._currentStage, 10);  // read from the store at start
  for (const ExperienceCase& c : cases) {
    // Both fields are overwritten on one running stage, so the method has to read them afresh on
    // each call.
    p._currentStage = c.stage;
    p._playerSize = c.player;
    EXPECT_NEAR(p.GetExperienceByFish(c.fish), c.expected, 1e-5f)
        << "stage " << c.stage << ", player " << ToInt(c.player) << ", fish " << ToInt(c.fish);
  }
}

// At stage 10 the factor is 0.9: the first pearl gives 5 * 0.9 = 4.5 and the second 9 * 0.9 = 8.1,
// together 12.6.
TEST_F(PlayerEatingTest, PearlsGiveFiveOrNineTimesTheStageFactor) {
  PlayerController& p = MakeStage({.stage = 10});
  p.EatPearl(false);
  EXPECT_NEAR(p._currentExperience, 4.5f, 1e-5f);
  p.EatPearl(true);
  EXPECT_NEAR(p._currentExperience, 4.5f + 8.1f, 1e-4f);
}

// --- the mouth -----------------------------------------------------------------------------------

TEST_F(PlayerEatingTest, MouthEatsItsOwnSizeButNotABiggerFish) {
  PlayerController& p = MakeStage({.stage = 10});
  std::vector<FishSize> eaten;
  p.EatFish.Add([&](FishSize s) { eaten.push_back(s); });
  Land();

  Fish& normal = MakeFish("Normal", FishSize::Normal, {-0.4f, 0, 0});
  // Five frames are more than the three in which the small fish is eaten below, so the refusal is
  // not just a wait cut short.
  h.Step(5);
  EXPECT_FALSE(normal.IsDead());
  EXPECT_TRUE(eaten.empty());
  EXPECT_EQ(p._currentExperience, 0);
  // Empties the mouth, so that the next bite can only be the small fish.
  Destroy(normal.gameObject());

  Trace::ClearRecorded();
  Fish& small = MakeFish("Small", FishSize::Small, {-0.4f, 0, 0});
  h.Step(3);
  EXPECT_TRUE(small.IsDead());
  EXPECT_EQ(eaten, std::vector<FishSize>{FishSize::Small});
  EXPECT_NEAR(p._currentExperience, 0.9f, 1e-5f);  // Small on Small, stage factor 0.9
  EXPECT_EQ(manager->GetScore(), 10);
  EXPECT_EQ(manager->GetFishNumber(FishSize::Small), 1);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_EAT_BEFORE), 1);
  EXPECT_EQ(State(p), "Eat_02");
}

// Each fish has its mouth on the other, so either could bite; with equal sizes the player's bite
// has to win.
TEST_F(PlayerEatingTest, EqualSizesThePlayerEatsAndSurvives) {
  PlayerController& p = MakeStage({.size = FishSize::Normal});
  LandAndProtect();  // the body can be bitten now
  Fish& fish = MakeFish("Rival", FishSize::Normal, {-0.4f, 0, 0});
  AddFishMouth(fish);  // overlaps the player's body
  h.Step(3);
  EXPECT_TRUE(fish.IsDead());
  EXPECT_FALSE(p._isDead);
  EXPECT_NEAR(p._currentExperience, 2.0f, 1e-5f);
}

TEST_F(PlayerEatingTest, PoisonousFishCountsAsEatenButScoresNothing) {
  PlayerController& p = MakeStage();
  int eaten = 0;
  p.EatFish.Add([&](FishSize) { ++eaten; });
  Land();
  Trace::ClearRecorded();
  Fish& fish = MakeFish("Poison", FishSize::Small, {-0.4f, 0, 0});
  // The flag is what makes the fish poisonous here, and it is set before the first step so that
  // the mouth meets it already in place. Experience and the eaten event still come; score, fish
  // tally and bite sound do not.
  fish._isPosition = true;
  h.Step(3);
  EXPECT_TRUE(fish.IsDead());
  EXPECT_EQ(eaten, 1);
  EXPECT_NEAR(p._currentExperience, 1.0f, 1e-5f);
  EXPECT_EQ(manager->GetScore(), 0);
  EXPECT_EQ(manager->GetFishNumber(FishSize::Small), 0);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_EAT_BEFORE), 0);
}

TEST_F(PlayerEatingTest, StunnedMouthIgnoresEverything) {
  PlayerController& p = MakeStage();
  Land();
  p.IsStun = true;
  Fish& fish = MakeFish("Prey", FishSize::Small, {-0.4f, 0, 0});
  h.Step(5);
  EXPECT_FALSE(fish.IsDead());
  EXPECT_EQ(p._currentExperience, 0);
}

// --- growth ----------------------------------------------------------------------------------------

struct GrowthCase {
  // The two lists run in parallel: entry i of the sizes is checked right after bite i, so they
  // need equal lengths.
  float start;
  std::vector<float> bites;
  std::vector<FishSize> sizeAfterBite;
};

// Reaching a threshold is enough: 24.8 + 0.45 = 25.25 grows, 24.8 + 0.1 = 24.9 does not, and 25
// exactly does. One call grows one step at most, so after the jump to 61 it takes another bite,
// however small, to become Big.
TEST_F(PlayerEatingTest, GrowsOneStepPerBiteAt25And60) {
  const GrowthCase cases[] = {
      {24.8f, {0.45f}, {FishSize::Normal}},
      {24.8f, {0.1f}, {FishSize::Small}},
      {24.0f, {37.0f, 0.1f}, {FishSize::Normal, FishSize::Big}},  // 24 -> 61 only reaches Normal
      {0.0f, {25.0f, 34.9f, 0.1f}, {FishSize::Normal, FishSize::Normal, FishSize::Big}},
  };
  PlayerController& p = MakeStage();
  p._normalSize = 1.4f;
  std::vector<FishSize> grown;
  p.Uplevel.Add([&](FishSize s) { grown.push_back(s); });
  for (const GrowthCase& c : cases) {
    // Size, next size and experience are reset together, or a row would start from the growth the
    // previous one left.
    p._playerSize = FishSize::Small;
    p._nextSize = FishSize::Normal;
    p._currentExperience = c.start;
    grown.clear();
    for (std::size_t i = 0; i < c.bites.size(); ++i) {
      p.AddExperience(c.bites[i]);
      EXPECT_EQ(p.SizeOfFish(), c.sizeAfterBite[i]) << "from " << c.start << ", bite " << i;
    }
    // Derives the expected growth events from the sizes by dropping Small and repeats: Normal,
    // Normal, Big becomes Normal, Big. A second event for the same size would therefore fail.
    std::vector<FishSize> steps;
    for (FishSize s : c.sizeAfterBite)
      if (s != FishSize::Small && (steps.empty() || steps.back() != s)) steps.push_back(s);
    EXPECT_EQ(grown, steps) << "from " << c.start;
  }
}

TEST_F(PlayerEatingTest, GrowthScalesOverAFifthOfASecondAndKeepsTheFacing) {
  PlayerController& p = MakeStage();
  p._normalSize = 1.5f;
  Land();

  // Swipe right: the fish turns to face right.
  const Vector2 at = Screen({0, 0, 0});
  h.TouchBegin(0, at);
  h.Step();
  h.TouchMove(0, at + Vector2{kPixelsPerUnit, 0});
  h.Step();
  // Facing right is a negative horizontal scale, which is why the size is read through fabs below
  // and must end at -1.5, not 1.5.
  ASSERT_EQ(FacingSign(p), -1.0f);

  Trace::ClearRecorded();
  p.AddExperience(25);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_UPLEVEL), 1);
  EXPECT_EQ(Vibrations(), 1);
  ASSERT_TRUE(p.YummySprite);
  EXPECT_TRUE(p.YummySprite->activeSelf());
  EXPECT_TRUE(p.ListYummyFishs[1]->activeSelf());  // the Normal picture
  EXPECT_FALSE(p.ListYummyFishs[0]->activeSelf());

  h.StepSeconds(0.1f);
  const float half = std::fabs(p.transform().localScale().x);
  EXPECT_GT(half, 1.0f);
  EXPECT_LT(half, 1.5f);
  h.StepSeconds(0.15f);
  EXPECT_NEAR(p.transform().localScale().x, -1.5f, 1e-5f);
  EXPECT_NEAR(p.GetOffsetScale(), 1.5f, 1e-5f);

  h.StepSeconds(3.0f);
  EXPECT_FALSE(p.YummySprite->activeSelf());
  h.TouchEnd(0);
  h.Step();
}

// With growth switched off, 29 is past the 25 that would make the fish Normal, yet it stays Small;
// the stage ends when the total reaches the maximum of 30.
TEST_F(PlayerEatingTest, WithoutGrowthTheStageStillClears) {
  PlayerController& p = MakeStage({.maximumExperience = 30});
  p._shouldGrowUp = false;
  Land();
  p.AddExperience(29);
  EXPECT_FALSE(manager->IsGameEnd);
  p.AddExperience(1);
  EXPECT_EQ(p.SizeOfFish(), FishSize::Small);
  EXPECT_TRUE(manager->IsGameEnd);
}

// --- the frenzy ------------------------------------------------------------------------------------

TEST_F(PlayerEatingTest, TwelveQuickBitesRunTheFanfaresAndTheStreakDecays) {
  PlayerController& p = MakeStage();  // the streak starts at level 0
  for (int bite = 1; bite <= 12; ++bite) {
    p.Eat();
    EXPECT_EQ(SoundsNamed(AudiosName::SE_MADNESSEATING), bite >= 6 ? 1 : 0) << "bite " << bite;
    EXPECT_EQ(SoundsNamed(AudiosName::SE_MADNESSDOUBLE), bite >= 11 ? 1 : 0) << "bite " << bite;
    h.Step();
  }
  EXPECT_EQ(p._currentFrenzyTextLevel, 12);

  // A bite at the top neither raises the level nor restarts the decay timer.
  h.StepSeconds(0.3f);
  p.Eat();
  EXPECT_EQ(p._currentFrenzyTextLevel, 12);
  // Together with the frame stepped after the twelfth bite this makes 0.65 s since that bite. Had
  // the bite at the top restarted the timer, the level would still be 12.
  h.StepSeconds(0.65f - 0.3f - kFrame);
  EXPECT_EQ(p._currentFrenzyTextLevel, 11);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_MADNESSDOUBLE), 1);  // falling through 11 is no fanfare

  // Down to -1 and no further; a bite from there reaches 0, where both fanfares are armed again.
  h.StepSeconds(13 * 0.65f);
  EXPECT_EQ(p._currentFrenzyTextLevel, -1);
  for (int bite = 0; bite < 7; ++bite) p.Eat();
  EXPECT_EQ(p._currentFrenzyTextLevel, 6);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_MADNESSEATING), 2);
}

// --- the suction ability ---------------------------------------------------------------------------

class PlayerAbilityTest : public PlayerEatingTest {
 protected:
  // Both clicks must fall inside the double-tap window. They take four frames in all, which the
  // charge check in HalfAChargeIsNeeded counts on.
  void DoubleTap() {
    const Vector2 at = Screen({3, -2, 0});
    h.Click(at);
    h.Click(at);
  }
  bool Sucking(const PlayerController& p) const { return p.PlayerInHale->gameObject().activeSelf(); }
};

TEST_F(PlayerAbilityTest, HalfAChargeIsNeeded) {
  PlayerController& p = MakeStage();
  Land();
  // Just under half of the full 5, with room for the charging that goes on during the taps.
  p.CountAbilityTime = 2.3f;
  DoubleTap();
  EXPECT_FALSE(Sucking(p));
  auto shown = Messages("Not enough power");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0]->color.r, 1.0f);
  EXPECT_NEAR(shown[0]->color.g, 235.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(shown[0]->color.b, 4.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(p.CountAbilityTime, 2.3f + 4 * kFrame, 1e-4f);  // still charging, nothing drained
}

TEST_F(PlayerAbilityTest, KindOneCannotSuck) {
  PlayerController& p = MakeStage({.index = 1});
  Land();
  // A full charge, so only the kind of fish can be the reason for the refusal.
  p.CountAbilityTime = 5;
  DoubleTap();
  EXPECT_FALSE(Sucking(p));
  auto shown = Messages("Can't use Ability");
  ASSERT_EQ(shown.size(), 1u);
  // The alpha is copied from the message itself, so only red, green and blue are compared.
  EXPECT_EQ(shown[0]->color, Color(1, 0, 0, shown[0]->color.a));
  EXPECT_TRUE(Messages("Not enough power").empty());
}

TEST_F(PlayerAbilityTest, AFullChargeSucksForOnePointThreeSecondsThenRecharges) {
  PlayerController& p = MakeStage();
  Land();
  p.CountAbilityTime = 5;
  Trace::ClearRecorded();
  DoubleTap();
  ASSERT_TRUE(Sucking(p));
  EXPECT_EQ(SoundsNamed(AudiosName::SE_SUCKSOUND), 1);
  EXPECT_EQ(State(p), "Suck_02");

  // Brackets the 1.3 s: still sucking at 1.2 s, over by 1.32 s.
  h.StepSeconds(1.2f);
  EXPECT_TRUE(Sucking(p));
  EXPECT_GT(p.CountAbilityTime, 0);
  h.StepSeconds(0.12f);
  EXPECT_FALSE(Sucking(p));
  EXPECT_EQ(State(p), "Move_02");
  EXPECT_GT(p.CountAbilityTime, 0);  // charging again from 0
  EXPECT_LT(p.CountAbilityTime, 0.1f);
}

TEST_F(PlayerAbilityTest, APausedGameIgnoresTaps) {
  PlayerController& p = MakeStage();
  Land();
  p.CountAbilityTime = 5;
  Time::SetTimeScale(0);
  DoubleTap();
  EXPECT_FALSE(Sucking(p));
  // The time scale is global and would stay at 0 for later tests. The check above is an EXPECT, so
  // this line runs even when it fails.
  Time::SetTimeScale(1);
}

TEST_F(PlayerAbilityTest, SuctionPullsBiggerFishTowardTheFish) {
  PlayerController& p = MakeStage();
  Land();
  // Big is too large for the Small player to eat, so it survives to be measured; Far stands out of
  // reach and must not move at all.
  Fish& big = MakeFish("Big", FishSize::Big, {2.5f, 0, 0});
  Fish& far = MakeFish("Far", FishSize::Small, {6.0f, 0, 0});
  p.CountAbilityTime = 5;
  DoubleTap();
  const float x0 = big.transform().position().x;
  h.StepSeconds(0.2f);
  // 7.5 units a second, from the first physics step after the contact began.
  const float pulled = x0 - big.transform().position().x;
  // In 0.2 s the pull covers at most 7.5 * 0.2 = 1.5 units; the lower bound of 1.05 leaves 0.06 s
  // for the contact to begin.
  EXPECT_GT(pulled, 7.5f * 0.14f);
  EXPECT_LT(pulled, 7.5f * 0.2f + 1e-3f);
  EXPECT_NEAR(big.transform().position().y, 0, 1e-4f);
  EXPECT_EQ(far.transform().position().x, 6.0f);
}

}  // namespace
