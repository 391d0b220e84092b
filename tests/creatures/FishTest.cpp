// Fish on their own: setup inside the stage limits, wandering that turns at the limits without
// clamping, facing, flee, defence, ink, stun, shrink, leaving at clear and the three deaths.
#include <cmath>

#include "creatures/FishStage.h"

using namespace murkwell;
using namespace murkwell::fishtest;

namespace {

// The fish here are driven mostly by direct calls, with time stepped by hand. The fixture adds
// nothing of its own; the name only groups the tests on the shared stage.
class FishTest : public FishStage {};

constexpr float kFrame = 1.0f / 60.0f;

}  // namespace

TEST_F(FishTest, SetupKeepsItsCentreInsideTheStageWidenedByTheOffset) {
  Fish& free = MakeFish("free", {FishSize::Small, {3, 0, 0}});
  // The offset widens the stage on both sides: x from -10..10 to -11..11, y from -5..5 to
  // -5.5..5.5.
  free.LimitOffset = {1, 0.5f};
  free.SetupForFish();
  EXPECT_EQ(free._limitHorizontal, Vector2(-11, 11));
  EXPECT_EQ(free._limitVertical, Vector2(-5.5f, 5.5f));

  Fish& authored = MakeFish("authored");
  // With this flag set, setup leaves the limits as they were written and doesn't derive them from
  // the stage.
  authored.ManualLimit = true;
  authored._limitHorizontal = {-2, 2};
  authored._limitVertical = {-1, 1};
  authored.SetupForFish();
  EXPECT_EQ(authored._limitHorizontal, Vector2(-2, 2));
  EXPECT_EQ(authored._limitVertical, Vector2(-1, 1));
}

TEST_F(FishTest, CruisingSpeedsLieBetweenAQuarterAndTheFullSpeedAndPointToTheMiddle) {
  // A top speed of 4 means a horizontal speed between 4 / 4 = 1 and 4. The vertical speed is
  // bounded only from above, by 1.
  Fish& fish = MakeFish("fish", {FishSize::Small, {0, 0, 0}, {4, 1}, {2, 5}});
  for (float x : {-6.0f, 6.0f}) {
    fish.transform().SetPosition({x, 0, 0});
    // The velocity and the waiting time are drawn at random on each setup, so the bounds are
    // checked over many draws on both sides of the middle line.
    for (int i = 0; i < 200; ++i) {
      fish.SetupForFish();
      const Vector2 v = fish.DirectionMove();
      ASSERT_GE(std::fabs(v.x), 1.0f);
      ASSERT_LE(std::fabs(v.x), 4.0f);
      ASSERT_EQ(v.x > 0, x < 0) << "at x " << x;  // back towards the middle line
      ASSERT_LE(std::fabs(v.y), 1.0f);
      ASSERT_EQ(fish._desiredDirectionMove, v);
      ASSERT_GE(fish._timeCount, 2.0f);
      ASSERT_LE(fish._timeCount, 5.0f);
      ASSERT_EQ(FacingSign(fish), v.x > 0 ? 1.0f : -1.0f);
    }
  }
}

TEST_F(FishTest, CoversOnlyAShareOfItsVelocity) {
  Fish& fish = MakeFish("fish");
  fish.SetupForFish();
  fish.SetDirectionMove({2, -1});
  h.Step(60);  // one second
  // A velocity of 2 moves the fish 0.3 units in a second, not 2. Distances elsewhere in these
  // tests rest on this factor of 0.15.
  EXPECT_NEAR(fish.transform().position().x, 0.15f * 2, 1e-3f);
  EXPECT_NEAR(fish.transform().position().y, -0.15f * 1, 1e-3f);
}

// Only swimming towards a limit turns the fish; its position is never pulled back inside.
TEST_F(FishTest, HorizontalLimitsTurnButDoNotClamp) {
  // All four start half a unit beyond the stage's edge at 10 or -10. Only the sign of the velocity
  // differs within each pair, which separates being outside from swimming outwards.
  struct Case {
    float x, vx;
    bool turns;
  } cases[] = {{10.5f, 2, true}, {10.5f, -2, false}, {-10.5f, -2, true}, {-10.5f, 2, false}};
  for (const Case& c : cases) {
    Fish& fish = MakeFish("fish");
    fish.SetupForFish();
    fish.transform().SetPosition({c.x, 0, 0});
    fish.SetDirectionMove({c.vx, 0});
    int turns = 0;
    Transform* reported = nullptr;
    // The event has to hand over the fish's own transform, exactly once for each turn.
    fish.ToLimitHorizontal.Add([&](Transform& t) { ++turns, reported = &t; });

    h.Step();

    SCOPED_TRACE(testing::Message() << "x " << c.x << " vx " << c.vx);
    EXPECT_EQ(turns, c.turns ? 1 : 0);
    if (c.turns) {
      EXPECT_EQ(reported, &fish.transform());
      EXPECT_EQ(fish.DirectionMove().x > 0, c.x < 0);  // now heading to the middle
      EXPECT_EQ(FacingSign(fish), fish.DirectionMove().x > 0 ? 1.0f : -1.0f);
      EXPECT_EQ(State(fish), "Turn_01");
    } else {
      EXPECT_EQ(fish.DirectionMove().x, c.vx);
    }
    // The frame's move used the velocity from before the turn, and nothing clamps.
    EXPECT_NEAR(fish.transform().position().x, c.x + 0.15f * c.vx * kFrame, 1e-4f);
    Destroy(fish.gameObject());
    h.Step();
  }
}

TEST_F(FishTest, VerticalLimitsBounceTheVerticalSpeedCappedAtTheLargest) {
  Fish& fish = MakeFish("fish", {FishSize::Small, {0, -5.2f, 0}, {4, 1}});
  fish.SetupForFish();
  // The speed of 3 is flipped upwards and then cut to the largest allowed, 1.
  fish.SetDirectionMove({1, -3});  // faster than allowed, heading out at the bottom
  h.Step();
  EXPECT_FLOAT_EQ(fish.DirectionMove().y, 1.0f);

  fish.transform().SetPosition({0, 5.2f, 0});
  // This one is within the limit, so the bounce only changes its sign.
  fish.SetDirectionMove({1, 0.5f});
  h.Step();
  EXPECT_FLOAT_EQ(fish.DirectionMove().y, -0.5f);
}

TEST_F(FishTest, RunsAwayFromAThreatAboveLeftToTheRightAndUpAtThreeTimesItsCruise) {
  Fish& fish = MakeFish("fish");
  fish.SetupForFish();
  // Fleeing starts from the chosen velocity and facing from the current one, so both are set to
  // the same value.
  fish._desiredDirectionMove = {-1.5f, -0.4f};
  fish.SetDirectionMoveImmediately({-1.5f, -0.4f});
  ASSERT_EQ(FacingSign(fish), -1.0f);

  fish.RunAway({-2, 1, 0});
  // The threat is on the left, so x becomes 3 * 1.5 = 4.5 to the right, and y 3 * 0.4 = 1.2
  // upwards.
  EXPECT_FLOAT_EQ(fish.DirectionMove().x, 4.5f);
  EXPECT_FLOAT_EQ(fish.DirectionMove().y, 1.2f);
  EXPECT_EQ(FacingSign(fish), 1.0f);
  EXPECT_EQ(State(fish), "Turn_01");

  // Fleeing again doesn't compound: the base is the last chosen velocity.
  fish.RunAway({-2, 1, 0});
  // Starting from the current velocity instead, a second call would give 13.5.
  EXPECT_FLOAT_EQ(fish.DirectionMove().x, 4.5f);
  EXPECT_EQ(fish._desiredDirectionMove, Vector2(-1.5f, -0.4f));
}

TEST_F(FishTest, DefenceHalvesTheSpeedAndHidesTheBodyUntilNormal) {
  Fish& fish = MakeFish("fish");
  fish.SetupForFish();
  fish.SetDirectionMove({2, 1});
  EdgeCollider2D* body = fish.gameObject().GetComponent<EdgeCollider2D>();

  fish.Defense();
  EXPECT_TRUE(fish.IsOnDefenseState());
  EXPECT_FALSE(fish.CanReaction());
  // Defence halves (2, 1) to (1, 0.5), and NormalState doubles it back. The two calls belong
  // together as a pair.
  EXPECT_EQ(fish.DirectionMove(), Vector2(1, 0.5f));
  EXPECT_FALSE(body->enabled());
  EXPECT_EQ(State(fish), "Defense_01");

  // This only plays the way back to normal; the state, the speed and the body are restored by
  // NormalState.
  fish.DiscardDefense();
  EXPECT_EQ(State(fish), "BackToNormal_01");
  fish.NormalState();
  EXPECT_FALSE(fish.IsOnDefenseState());
  EXPECT_EQ(fish.DirectionMove(), Vector2(2, 1));
  EXPECT_TRUE(body->enabled());
  EXPECT_EQ(State(fish), "Move_01");
}

TEST_F(FishTest, ADeadFishDoesNotPuffUp) {
  Fish& fish = StillFish("fish", FishSize::Small, {0, 0, 0});
  // Leaving the stage marks the fish as dead at once, so the Defense call must change nothing,
  // neither the state nor the body.
  fish.GoOutSide();
  fish.Defense();
  EXPECT_FALSE(fish.IsOnDefenseState());
  EXPECT_TRUE(fish.gameObject().GetComponent<EdgeCollider2D>()->enabled());
}

// Defence leaves (1.5, 0), but the turn at the limit draws a new cruise that is not halved.
// NormalState doubles whatever it finds, so a cruise of -3, for example, ends as -6.
TEST_F(FishTest, APuffedUpFishTurnedAtALimitGetsAFullCruiseWhichNormalStateDoubles) {
  Fish& fish = MakeFish("fish", {FishSize::Normal, {0, 0, 0}, {4, 1}});
  fish.SetupForFish();
  fish.SetDirectionMove({3, 0});
  fish.Defense();
  fish.transform().SetPosition({10.5f, 0, 0});
  h.Step();
  const float cruise = fish.DirectionMove().x;
  EXPECT_LE(cruise, -1.0f);
  EXPECT_GE(cruise, -4.0f);
  fish.NormalState();
  EXPECT_FLOAT_EQ(fish.DirectionMove().x, 2 * cruise);
}

TEST_F(FishTest, WanderDecisionWaitsUntilTheDefenceEnds) {
  // Equal ends of the range make the next waiting time exactly 0.5, so a new decision can be
  // recognised by the counter.
  Fish& fish = MakeFish("fish", {FishSize::Small, {0, 0, 0}, {4, 1}, {0.5f, 0.5f}});
  fish.SetupForFish();
  fish.Defense();
  // One second takes the counter from 0.5 to about -0.5. It keeps running during the defence, but
  // no decision is made.
  Seconds(1.0f);
  EXPECT_LT(fish._timeCount, 0.0f);  // still counting down below zero
  fish.NormalState();
  h.Step();
  EXPECT_NEAR(fish._timeCount, 0.5f, 1e-4f);
}

TEST_F(FishTest, InkAttackBacksOffThreeUnitsThenSwimsTheOtherWay) {
  Fish& fish = MakeFish("fish");
  GameObject& ink = h.Create("Ink", &fish.transform());
  ink.SetActive(false);
  fish.InkObj = ink;
  fish.SetupForFish();
  fish.SetDirectionMove({2, 0});

  // The threat is on the right, so the fish backs off to the left, towards x -3.
  ASSERT_TRUE(fish.Attack({5, 0, 0}));
  EXPECT_EQ(SoundsNamed("SE_InkSquirt"), 1);
  EXPECT_EQ(State(fish), "Attack_01");
  EXPECT_TRUE(fish.IsStopMoving());
  EXPECT_TRUE(ink.activeSelf());
  // An active cloud refuses a second attack: it returns false and plays no sound.
  EXPECT_FALSE(fish.Attack({5, 0, 0})) << "the cloud is still showing";
  EXPECT_EQ(SoundsNamed("SE_InkSquirt"), 1);

  Seconds(0.52f);
  // At velocity -2 a frame of swimming adds only 0.005 units, so the tolerance of 0.02 leaves room
  // for a few frames after the back-off.
  EXPECT_NEAR(fish.transform().position().x, -3.0f, 0.02f);  // and a frame or two of swimming
  EXPECT_FALSE(ink.activeSelf());
  EXPECT_FALSE(fish.IsStopMoving());
  EXPECT_EQ(fish.DirectionMove().x, -2.0f);
  EXPECT_EQ(FacingSign(fish), -1.0f);
  // Once the cloud is hidden the next attack is accepted.
  EXPECT_TRUE(fish.Attack({5, 0, 0}));
}

TEST_F(FishTest, StunHoldsTheFishAndItsTweensForFourSeconds) {
  Fish& fish = StillFish("fish", FishSize::Small, {0, 0, 0});
  ASSERT_TRUE(fish.Attack({}));  // standing still, it backs off to the right
  // The stun has to hit in the middle of the back-off, which is why the fish is first given a
  // tenth of a second to move.
  Seconds(0.1f);
  const float before = fish.transform().position().x;

  fish.GetStun();
  Seconds(3.9f);
  EXPECT_TRUE(fish.IsStun());
  EXPECT_FLOAT_EQ(fish.transform().position().x, before) << "the ink back-off is paused";

  // This brings the stun to 4.05 s, just past its end; the half second after it is enough for what
  // was left of the back-off.
  Seconds(0.15f);
  EXPECT_FALSE(fish.IsStun());
  Seconds(0.5f);
  // The fish has no velocity of its own, so the finished back-off ends exactly at 3.
  EXPECT_FLOAT_EQ(fish.transform().position().x, 3.0f) << "the back-off resumed and finished";
}

TEST_F(FishTest, TheFirstOfTwoStunsToEndWakesTheFish) {
  Fish& fish = MakeFish("fish");
  fish.SetupForFish();
  fish.SetDirectionMove({2, 0});
  fish.GetStun();
  Seconds(2.0f);
  fish.GetStun();
  // The clock is at 4.05 s: the first stun has run out, while the second alone would last until 6
  // s.
  Seconds(2.05f);
  EXPECT_FALSE(fish.IsStun());
  const float x = fish.transform().position().x;
  h.Step(6);
  EXPECT_GT(fish.transform().position().x, x) << "swimming again";
}

TEST_F(FishTest, ShrinkMakesItSmallAndScalesItToSmallScaleIn039Seconds) {
  Fish& fish = MakeFish("fish", {FishSize::Big, {0, 0, 0}, {4, 1}, {2, 6}});
  fish.SetupForFish();
  fish.transform().SetLocalScale({2, 2, 1});
  fish.SetDirectionMoveImmediately({1, 0});

  fish.TranformToSmall();
  EXPECT_EQ(fish.SizeOfFish(), FishSize::Small);
  // Shrinking also sets the wait for the next decision to the longest value of the range, 6.
  EXPECT_EQ(fish._timeCount, 6.0f);
  EXPECT_EQ(SoundsNamed("SE_FishShrink"), 1);
  // Halfway through, the scale must still be on its way from 2 to 0.6; at 0.4 s the 0.39 s are
  // over.
  Seconds(0.2f);
  EXPECT_GT(fish.transform().localScale().x, 0.6f);
  Seconds(0.2f);
  EXPECT_NEAR(fish.transform().localScale().x, 0.6f, 1e-5f);
  EXPECT_NEAR(fish.transform().localScale().y, 0.6f, 1e-5f);
}

TEST_F(FishTest, TurnBackNowReversesAndFacesAtOnce) {
  Fish& fish = MakeFish("fish");
  fish.SetupForFish();
  fish.SetDirectionMoveImmediately({3, 0});
  fish.TurnBackNow();
  EXPECT_EQ(fish.DirectionMove().x, -3.0f);
  // The vertical speed is not simply reversed, so only its bound can be checked.
  EXPECT_LE(std::fabs(fish.DirectionMove().y), 1.0f);
  EXPECT_EQ(FacingSign(fish), -1.0f);
  EXPECT_EQ(State(fish), "Turn_01");
}

TEST_F(FishTest, ReduceTurnDurationBringsDecisionsTenPercentSooner) {
  Fish& fish = MakeFish("fish", {FishSize::Small, {}, {4, 1}, {2, 5}});
  fish.ReduceTurnDuration();
  // Both ends are multiplied by 0.9: 2 becomes 1.8 and 5 becomes 4.5.
  EXPECT_FLOAT_EQ(fish._rangeTimeChangeDirection.x, 1.8f);
  EXPECT_FLOAT_EQ(fish._rangeTimeChangeDirection.y, 4.5f);
}

TEST_F(FishTest, GoOutSideSwimsFifteenUnitsOutwardsAtDoubleSpeedThenSwitchesOff) {
  Fish& left = MakeFish("left", {FishSize::Small, {-3, 0, 0}});
  Fish& right = MakeFish("right", {FishSize::Small, {4, 0, 0}});
  for (Fish* fish : {&left, &right}) {
    fish->SetupForFish();
    // Both fish head right at first. The left one must still leave to the left, so the side of the
    // stage decides and not the heading.
    fish->SetDirectionMove({1.5f, 0});
    fish->GoOutSide();
    EXPECT_TRUE(fish->IsDead());
  }
  EXPECT_EQ(left.DirectionMove().x, -3.0f);
  EXPECT_EQ(FacingSign(left), -1.0f);
  EXPECT_EQ(right.DirectionMove().x, 3.0f);

  Seconds(1.0f);
  EXPECT_TRUE(left.gameObject().activeSelf());
  Seconds(1.02f);
  // The end is 15 units from the start: -3 - 15 = -18 and 4 + 15 = 19. Swimming at velocity 3
  // would cover only about 0.9 units in this time, so the distance comes from a separate move.
  EXPECT_FLOAT_EQ(left.transform().position().x, -18.0f);
  EXPECT_FLOAT_EQ(right.transform().position().x, 19.0f);
  // The fish are switched off, not destroyed, which is why they can still be read here.
  EXPECT_FALSE(left.gameObject().activeSelf());
  EXPECT_FALSE(right.gameObject().activeSelf());
}

// Each death raises FishDead at once with its flag; the two shrinking deaths remove the fish
// after their duration, the immediate one at the end of the frame.
TEST_F(FishTest, TheThreeDeathsRaiseFishDeadWithTheRightFlag) {
  enum class Death { Into, ByAnotherFish, Immediately };
  struct Case {
    Death death;
    bool byPlayer;
  } cases[] = {{Death::Into, true}, {Death::ByAnotherFish, false}, {Death::Immediately, true}};
  for (const Case& c : cases) {
    Fish& fish = StillFish("prey", FishSize::Small, {1, 1, 0});
    std::vector<std::pair<Fish*, bool>> raised;
    fish.FishDead.Add([&](Fish* f, bool byPlayer) { raised.emplace_back(f, byPlayer); });
    // The Ref shows when the object is gone, after which the plain reference must not be used.
    Ref<GameObject> object = fish.gameObject();

    switch (c.death) {
      case Death::Into: fish.DeadInto({3, 1, 0}, 0.12f); break;
      case Death::ByAnotherFish: fish.DeadByAnotherFish({3, 1, 0}, 0.12f); break;
      case Death::Immediately: fish.DeadImmediately(); break;
    }
    SCOPED_TRACE(static_cast<int>(c.death));
    // No frame has run since the call, so the event has to be raised inside it, before any
    // shrinking.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].first, &fish);
    EXPECT_EQ(raised[0].second, c.byPlayer);
    EXPECT_TRUE(fish.IsDead());

    if (c.death == Death::Immediately) {
      h.Step();
      EXPECT_FALSE(object);
      // The fish is destroyed by now, and the checks below would read it.
      continue;
    }
    Seconds(0.1f);
    ASSERT_TRUE(object);
    // After 0.1 of the 0.12 s it is below half its size and past the midpoint 2 between its start
    // at x 1 and the eater at x 3.
    EXPECT_LT(fish.transform().localScale().x, 0.5f);
    EXPECT_GT(fish.transform().position().x, 2.0f);  // drawn into the eater
    Seconds(0.05f);
    EXPECT_FALSE(object);
  }
}

TEST_F(FishTest, AFishDiesOnceWhateverReachesItWhileItShrinks) {
  Fish& fish = StillFish("prey", FishSize::Small, {0, 0, 0});
  int raised = 0;
  fish.FishDead.Add([&](Fish*, bool) { ++raised; });
  fish.DeadInto({1, 0, 0}, 0.12f);
  fish.DeadByAnotherFish({-1, 0, 0}, 0.12f);
  // All three deaths arrive in the same frame. The first one marks the fish as dead, and the later
  // two must not raise the event again.
  fish.DeadImmediately();
  EXPECT_EQ(raised, 1);
}

TEST_F(FishTest, TheAnimatorPlaysTheKindsOwnStates) {
  GameObject& go = h.Create("kind2");
  auto states = std::make_shared<AnimatorController>("Test/Kind2");
  for (const char* name : {"Move_02", "Turn_02", "Eat_02", "Attack_02", "Defense_02", "BackToNormal_02"})
    states->AddState(name, {"Test/Kind2/frame"}, 10, true);
  go.AddComponent<Animator>().SetController(states);
  FishAnimator& animator = go.AddComponent<FishAnimator>();
  // The index picks the two-digit ending of the state names, so kind 2 plays "Move_02" and the
  // like.
  animator._fishIndex = 2;
  h.Step();
  EXPECT_EQ(go.GetComponent<Animator>()->currentStateName(), "Move_02");  // on its first frame

  struct Case {
    void (FishAnimator::*play)();
    const char* state;
  } cases[] = {{&FishAnimator::RunAnimatonTurn, "Turn_02"},
               {&FishAnimator::RunAnimationEat, "Eat_02"},
               {&FishAnimator::RunAniamtionAttack, "Attack_02"},
               {&FishAnimator::RunAnimationDefense, "Defense_02"},
               {&FishAnimator::RunAnimationFromDefenseToNormal, "BackToNormal_02"},
               {&FishAnimator::RunAnimationMove, "Move_02"}};
  for (const Case& c : cases) {
    (animator.*c.play)();
    EXPECT_EQ(go.GetComponent<Animator>()->currentStateName(), c.state);
  }
  EXPECT_FLOAT_EQ(animator.GetFlipDuration(), 0.18f);
  // Kind 7 has no states in this controller; only the name and the flip time are asked for. The
  // flip time depends on the kind, 0.18 for 2 and 0.1 for 7.
  animator._fishIndex = 7;
  EXPECT_EQ(animator.StateName("Eat_"), "Eat_07");
  EXPECT_FLOAT_EQ(animator.GetFlipDuration(), 0.1f);
}
