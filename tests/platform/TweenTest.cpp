// Tweens, sequences and eases, stepped at 1/60 s frames.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Ease.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// Gives tweens a float that lives inside a component, so tests can tie a tween to an owner with
// SetTarget and then kill by that owner or destroy it.
class Owner : public ComponentOf<Owner> {
 public:
  static constexpr const char* kTypeName = "TweenTestOwner";
  float value = 0;
};

// Starts a one-second linear tween of `value` from its first Update.
class StartsInUpdate : public ComponentOf<StartsInUpdate> {
 public:
  static constexpr const char* kTypeName = "TweenTestStartsInUpdate";
  void Update() override {
    // Update runs each frame. Without this guard every frame would start another tween on the same
    // float.
    if (started) return;
    started = true;
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  }
  bool started = false;
  float value = 0;
};

// The getter and setter hold a reference to the caller's float, so the float must outlive every
// step of the tween. The ease stays at the default unless the caller sets one on the returned
// handle.
Tween FloatTween(float& value, float to, float duration) {
  return Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, to, duration);
}

// The tolerance applies to each axis separately, not to the distance between the two points.
void ExpectVec(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// --- eases ----------------------------------------------------------------------------------------

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // Expected values follow from the usual formulas: InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375,
  // and OutExpo at 0.5 is 1 - 2^-5 = 0.96875. The Back and Elastic rows leave the 0 to 1 range,
  // which shows that only progress is clamped and not the result.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},        {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InSine, 0.5f, 0.2928932f},  {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InCubic, 0.5f, 0.125f},     {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::OutQuint, 0.5f, 0.96875f},  {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InCirc, 0.5f, 0.1339746f},  {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutElastic, 0.1f, 1.25f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f) << EaseName(c.ease) << " at " << c.t;
}

TEST(Ease, EveryCurveRunsFromZeroToOneWithoutJumps) {
  // Casting the index relies on the enum values running from 0 to kEaseCount - 1 without gaps.
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(EaseName(e)));
    // Both ends are compared exactly, because a tween has to land on its end value without a
    // rounding error.
    EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    // The pinned ends must agree with the curve itself.
    EXPECT_NEAR(Evaluate(e, 1e-4f), 0.0f, 0.02f);
    // The 0.02 allowance leaves room for the steepest ends: InCirc at 0.9999 is 1 - sqrt(1 -
    // 0.9999^2), about 0.986.
    EXPECT_NEAR(Evaluate(e, 1.0f - 1e-4f), 1.0f, 0.02f);
    EXPECT_EQ(Evaluate(e, -2.0f), 0.0f) << "progress is clamped";
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
  // An unknown name gives an empty optional, so a caller can tell a misspelling from a real ease.
  EXPECT_FALSE(EaseFromName("OutBackk").has_value());
}

TEST(Ease, OutMirrorsInAndInOutGluesTheirHalves) {
  struct Family {
    Ease in, out, inOut;
    bool glued;  // Back and Elastic shape their in-out halves with their own constants
  };
  const Family families[] = {
      {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
      {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
      {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
      {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
      {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
      {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
      {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
      {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
      {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
      {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
  };
  for (const Family& f : families) {
    SCOPED_TRACE(std::string(EaseName(f.in)));
    // An out curve is its in curve turned half a circle: for Quad at 0.3, out is 1 - 0.7^2 = 0.51.
    for (float t : {0.1f, 0.3f, 0.6f, 0.85f})
      EXPECT_NEAR(Evaluate(f.out, t), 1.0f - Evaluate(f.in, 1.0f - t), 1e-5f) << t;
    // The midpoint holds for Back and Elastic too, so it is checked before those two families are
    // skipped.
    EXPECT_NEAR(Evaluate(f.inOut, 0.5f), 0.5f, 1e-5f);
    if (!f.glued) continue;
    // The first half is the in curve at double speed and half height. For Quad, 0.4^2 / 2 = 0.08,
    // the same as 2 * 0.2^2.
    EXPECT_NEAR(Evaluate(f.inOut, 0.2f), Evaluate(f.in, 0.4f) / 2.0f, 1e-5f);
    // The second half is the out curve squeezed the same way and lifted by 0.5. For Quad, 0.5 +
    // 0.84 / 2 = 0.92.
    EXPECT_NEAR(Evaluate(f.inOut, 0.8f), 0.5f + Evaluate(f.out, 0.6f) / 2.0f, 1e-5f);
  }
}

// --- timing ---------------------------------------------------------------------------------------

TEST(Tween, FinishesOnTheFirstFrameAtItsDurationOnTheExactEndValue) {
  Harness h;
  float value = 0;
  int completions = 0, updates = 0;
  Tween t = FloatTween(value, 10.0f, 0.39f).OnComplete([&] { ++completions; }).OnUpdate([&] { ++updates; });
  // Twelve frames are 0.2 s, so progress is about 0.513 and OutQuad gives about 7.63 of 10.
  h.Step(12);
  EXPECT_NEAR(value, 10.0f * Evaluate(kDefaultEase, 0.2f / 0.39f), 1e-3f) << "the default ease is OutQuad";
  h.Step(11);
  EXPECT_TRUE(t.IsActive()) << "0.383 s is not yet 0.39 s";
  EXPECT_EQ(completions, 0);
  EXPECT_LT(value, 10.0f);
  // 0.39 s is 23.4 frames, so frame 24, at 0.4 s, is the first to reach it. The overshoot must not
  // show in the value.
  h.Step(1);
  EXPECT_EQ(value, 10.0f);
  EXPECT_EQ(completions, 1);
  // OnUpdate runs once per frame, the finishing frame included.
  EXPECT_EQ(updates, 24);
  EXPECT_FALSE(t.IsActive());
  h.Step(10);
  EXPECT_EQ(completions, 1);
  // A finished tween's handle is inert.
  t.SetEase(Ease::Linear).Kill(true);
  // Calls on a handle whose tween has ended must neither fail nor bring the tween back. The
  // completion count was already checked after ten more idle frames.
  t.Pause();
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(Tween, FinishesOnTimeAtOtherFrameRates) {
  struct Case {
    float frameTime, duration;
    // The value of Time::frameCount() expected when OnComplete runs. For 0.25 s at 0.1 s a frame
    // it is 3, as two frames reach only 0.2 s.
    int frame;
  };
  // 75 frames of 0.02f add up to a hair under 1.5 s; that still counts as 1.5.
  const Case cases[] = {{1.0f / 50.0f, 1.5f, 75}, {1.0f / 30.0f, 0.2f, 6}, {0.1f, 0.25f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.frameTime << " s frames, " << c.duration << " s");
    Harness h(c.frameTime);
    float value = 0;
    // Starts at -1 so that a callback that never ran can't pass for a real frame number.
    int doneAt = -1;
    FloatTween(value, 1.0f, c.duration).OnComplete([&] { doneAt = Time::frameCount(); });
    h.StepUntil([&] { return doneAt >= 0; }, 5.0f);
    EXPECT_EQ(doneAt, c.frame);
  }
}

TEST(Tween, MadeDuringUpdateAdvancesInThatFrame) {
  Harness h;
  auto& c = h.Create().AddComponent<StartsInUpdate>();
  h.Step(1);
  // One frame of a one-second linear tween is 1/60. A value of zero would mean that tweens had
  // advanced before Update, or that the new one had waited a frame.
  EXPECT_NEAR(c.value, 1.0f / 60.0f, 1e-5f);
}

TEST(Tween, MadeInACallbackStartsNextFrame) {
  Harness h;
  float first = 0, second = 0;
  // The callback runs while tweens are being advanced, so the tween it makes joins in the middle
  // of that pass.
  FloatTween(first, 1.0f, 0.1f).OnComplete([&] { FloatTween(second, 1.0f, 1.0f).SetEase(Ease::Linear); });
  h.Step(6);
  EXPECT_EQ(first, 1.0f);
  // The first tween ends on frame 6 (0.1 s). The second exists by then but has not moved, so its
  // first step comes on frame 7.
  EXPECT_EQ(second, 0.0f);
  h.Step(1);
  EXPECT_NEAR(second, 1.0f / 60.0f, 1e-5f);
}

TEST(Tween, DelayWaitsThenReadsTheStartValue) {
  Harness h;
  float value = 0;
  int completions = 0;
  FloatTween(value, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completions; });
  h.Step(15);
  EXPECT_EQ(value, 0.0f);
  value = 5.0f;  // changed during the delay: the tween starts from here
  // Frame 45 is 0.75 s, which is 0.25 s into the tween and halfway from 5 to 1, hence 3. A start
  // value read at creation would give 0.5.
  h.Step(30);
  EXPECT_NEAR(value, 3.0f, 1e-3f);
  h.Step(14);
  EXPECT_EQ(completions, 0);
  // Delay and duration add up: 0.5 s + 0.5 s is frame 60.
  h.Step(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(value, 1.0f);
}

// --- loops ----------------------------------------------------------------------------------------

TEST(Tween, TwelveYoyoLoopsEndAtTheStartValue) {
  Harness h;
  Transform& t = h.Create("button").transform();
  t.SetLocalScale({2, 2, 2});
  int steps = 0, completions = 0;
  Tween pulse = Tweens::Scale(t, Vector3{2, 2, 2} * 1.2f, 0.2f)
                    .SetEase(Ease::InOutSine)
                    .SetLoops(12, LoopType::Yoyo)
                    .OnStepComplete([&] { ++steps; })
                    .OnComplete([&] { ++completions; });
  // Each pass lasts 0.2 s, or 12 frames, so this is the top of the first pass.
  h.Step(12);
  ExpectVec(t.localScale(), {2.4f, 2.4f, 2.4f});
  h.Step(6);
  ExpectVec(t.localScale(), {2.2f, 2.2f, 2.2f});  // halfway back down
  // This makes 143 frames, one short of 12 * 12 = 144. Eleven passes are complete and the last one
  // is still shrinking.
  h.Step(125);
  EXPECT_TRUE(pulse.IsActive());
  EXPECT_EQ(steps, 11);
  EXPECT_GT(t.localScale().x, 2.0f);
  h.Step(1);  // 2.4 s
  // An even number of yoyo passes ends back at the start, an odd number would end at 2.4. The
  // comparison is exact so that repeated pulses can't let the scale drift.
  EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
  EXPECT_EQ(steps, 12);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(pulse.IsActive());
}

TEST(Tween, EndlessRestartLoopsUntilKilled) {
  Harness h;
  float value = 0;
  int steps = 0, completions = 0;
  Tween t = FloatTween(value, 1.0f, 0.2f)
                .SetEase(Ease::Linear)
                .SetLoops(-1)
                .OnStepComplete([&] { ++steps; })
                .OnComplete([&] { ++completions; });
  // 606 frames hold 50 whole loops of 12 frames plus 6 more, which leaves the value halfway
  // through loop 51.
  h.Step(606);  // 10.1 s
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(steps, 50);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
  t.Kill(true);  // an endless tween has no end to jump to
  h.Step(10);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completions, 0);
  EXPECT_NEAR(value, 0.5f, 1e-3f);
}

// --- sequences -------------------------------------------------------------------------------------

TEST(Sequence, CallbackAfterAMoveAndAWait) {
  Harness h;
  Transform& t = h.Create("fish").transform();
  t.SetLocalPosition({0, 15, 0});
  int calledAt = -1, completedAt = -1;
  // Filled inside the callback, because a look at the transform after the step could not tell
  // whether the move landed before or after the call.
  Vector3 atCall{};
  Tweens::CreateSequence()
      .Append(Tweens::LocalMove(t, {0, 0, 0}, 1.5f).SetEase(Ease::OutBack))
      .AppendCallback([&] {
        calledAt = Time::frameCount();
        atCall = t.localPosition();
      })
      .AppendInterval(0.9f)
      .OnComplete([&] { completedAt = Time::frameCount(); });
  // The move lasts 90 frames, so the callback must still be waiting here. The 0.9 s interval then
  // adds 54 frames, which puts completion at 144.
  h.Step(89);
  EXPECT_EQ(calledAt, -1);
  h.Step(1);
  EXPECT_EQ(calledAt, 90) << "1.5 s";
  EXPECT_EQ(atCall, (Vector3{0, 0, 0})) << "the move has landed when the call comes";
  h.Step(53);
  EXPECT_EQ(completedAt, -1);
  h.Step(1);
  EXPECT_EQ(completedAt, 144) << "2.4 s";
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(Sequence, JoinInsertChainAndRestartLoops) {
  Harness h;
  Transform& t = h.Create().transform();
  int calls = 0;
  Sequence s = Tweens::CreateSequence();
  // Append puts a tween at the end of the sequence, Join starts it together with the one appended
  // before. The two moves therefore take 0 to 1 s and 1 to 2 s, and the scale shares the first
  // second.
  s.Append(Tweens::LocalMoveX(t, 2, 1).SetEase(Ease::Linear))
      .Join(Tweens::ScaleX(t, 3, 1).SetEase(Ease::Linear))
      .Append(Tweens::LocalMoveX(t, 5, 1).SetEase(Ease::Linear))  // starts from where the first left off
      .InsertCallback(0.5f, [&] { ++calls; })
      .SetLoops(2);
  // Duration covers a single pass: two loops are set, yet it is 2 and not 4. The callback inserted
  // at 0.5 s adds no length.
  EXPECT_EQ(s.Duration(), 2.0f);
  h.Step(30);
  EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-4f);
  EXPECT_NEAR(t.localScale().x, 2.0f, 1e-4f) << "joined: runs with the first move";
  EXPECT_EQ(calls, 1);
  // Frame 90 is halfway through the second move, from 2 to 5, hence 3.5. The scale finished at 1 s
  // and holds its end value.
  h.Step(60);  // 1.5 s
  EXPECT_NEAR(t.localPosition().x, 3.5f, 1e-4f);
  EXPECT_EQ(t.localScale().x, 3.0f);
  h.Step(60);  // 2.5 s: the second loop winds everything back and plays again
  EXPECT_NEAR(t.localPosition().x, 1.0f, 1e-4f);
  EXPECT_NEAR(t.localScale().x, 2.0f, 1e-4f);
  EXPECT_EQ(calls, 2);
  // Frame 240 is 4 s, the end of both loops. The callback has run once in each.
  h.Step(90);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(t.localPosition().x, 5.0f);
  EXPECT_EQ(calls, 2);
}

TEST(Sequence, YoyoPlaysBackAndCallsAgainOnEachForwardPass) {
  Harness h;
  float value = 0;
  int calls = 0;
  Sequence s = Tweens::CreateSequence()
                   .AppendCallback([&] { ++calls; })
                   .Append(FloatTween(value, 1.0f, 0.5f).SetEase(Ease::Linear))
                   .SetLoops(3, LoopType::Yoyo);
  // Each pass takes 30 frames, so frame 45 is halfway through the backward one.
  h.Step(45);  // 0.75 s: halfway back
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  EXPECT_EQ(calls, 1);
  h.Step(30);  // 1.25 s: forward again
  EXPECT_NEAR(value, 0.5f, 1e-4f);
  // The backward pass returned to time zero at 1 s, where the callback sits, without calling it.
  // The second call belongs to the third pass.
  EXPECT_EQ(calls, 2);
  h.Step(15);
  // The third pass runs forward, so the sequence ends at 1 and not at the start value.
  EXPECT_EQ(value, 1.0f);
  EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, BuildingMistakesAreReportedAndChangeNothing) {
  Harness h;
  float a = 0, b = 0;
  Tween running = FloatTween(a, 1.0f, 1.0f);
  // One step is enough to start the tween, and a started tween can't be put in a sequence. The
  // refused Append leaves the duration at 0.
  h.Step(1);
  Sequence s = Tweens::CreateSequence().Append(running);
  EXPECT_TRUE(h.log.Contains("already started", LogLevel::Warning));
  EXPECT_EQ(s.Duration(), 0.0f);
  s.Append(s);
  EXPECT_TRUE(h.log.Contains("can't contain itself", LogLevel::Warning));

  Tween inner = FloatTween(b, 1.0f, 0.5f);
  s.Append(inner);
  // Once appended, the tween belongs to the sequence, so killing it through its own handle only
  // logs a warning.
  inner.Kill();
  EXPECT_TRUE(h.log.Contains("inside a sequence", LogLevel::Warning));
  // These frames start the sequence, after which it can't be extended. The duration stays at the
  // 0.5 s of the inner tween.
  h.Step(10);
  s.AppendInterval(1.0f);
  EXPECT_TRUE(h.log.Contains("has started", LogLevel::Warning));
  EXPECT_EQ(s.Duration(), 0.5f);
  // 10 + 20 frames are 0.5 s, just enough to finish.
  h.Step(20);
  EXPECT_EQ(b, 1.0f) << "the sequence still runs its tween";
  EXPECT_FALSE(s.IsActive());
}

// --- targets, pausing, time ----------------------------------------------------------------------------

TEST(Tween, KillingATargetStopsEveryTweenAndSequenceTiedToIt) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "complete on kill" : "plain kill");
    Harness h;
    auto& owner = h.Create("owner").AddComponent<Owner>();
    auto& other = h.Create("other").AddComponent<Owner>();
    Transform& body = owner.transform();
    int ownerCalls = 0, otherCalls = 0;
    FloatTween(owner.value, 1.0f, 1.0f).SetTarget(&owner).OnComplete([&] { ++ownerCalls; });
    Tweens::CreateSequence().AppendInterval(0.5f).AppendCallback([&] { ++ownerCalls; }).SetTarget(&owner);
    // No SetTarget here: the tween is tied to the transform and not to the Owner component on the
    // same object, so it takes a separate Kill.
    Tweens::LocalMove(body, {3, 0, 0}, 1.0f);  // tied to its transform
    FloatTween(other.value, 1.0f, 1.0f).SetTarget(&other).OnComplete([&] { ++otherCalls; });
    h.Step(6);
    float reached = owner.value;

    // Kill returns how many it ended: the float tween and the sequence, which counts as one.
    EXPECT_EQ(Tweens::Kill(&owner, complete), 2);
    EXPECT_EQ(Tweens::Kill(&body, complete), 1);
    EXPECT_FALSE(Tweens::IsTweening(&owner));
    EXPECT_TRUE(Tweens::IsTweening(&other));
    if (complete) {
      EXPECT_EQ(owner.value, 1.0f);
      EXPECT_EQ(body.localPosition(), (Vector3{3, 0, 0}));
      // One call is the tween's OnComplete. The other is the sequence's callback at 0.5 s, which
      // completing still runs although only 0.1 s has passed.
      EXPECT_EQ(ownerCalls, 2);
    }
    // Read after the kill, so the later check for no movement works in both modes: partway along
    // for a plain kill, at the end for a completing one.
    Vector3 bodyAt = body.localPosition();
    // Long enough for the other owner's tween to finish, and for a tween that survived the kill to
    // give itself away.
    h.Step(60);
    EXPECT_EQ(owner.value, complete ? 1.0f : reached);
    EXPECT_EQ(body.localPosition(), bodyAt);
    EXPECT_EQ(ownerCalls, complete ? 2 : 0);
    EXPECT_EQ(other.value, 1.0f);
    EXPECT_EQ(otherCalls, 1);
  }
}

TEST(Tween, PauseAndPlayByTarget) {
  Harness h;
  int target = 0;  // any address will do
  float value = 0;
  int completedAt = -1;
  FloatTween(value, 1.0f, 0.5f).SetTarget(&target).OnComplete([&] { completedAt = Time::frameCount(); });
  h.Step(10);
  float held = value;
  EXPECT_EQ(Tweens::Pause(&target), 1);
  h.Step(30);
  EXPECT_EQ(value, held);
  EXPECT_EQ(Tweens::Play(&target), 1);
  h.Step(20);
  // 10 frames before the pause, 30 held and 20 after it make 60. A tween that kept counting while
  // paused would have completed at frame 30.
  EXPECT_EQ(completedAt, 60) << "30 frames late";
}

TEST(Tween, TimeScaleZeroFreezesScaledTweensButNotRealTimeOnes) {
  Harness h;
  float scaled = 0, real = 0;
  int realDone = 0;
  Time::SetTimeScale(0);
  Tween s = FloatTween(scaled, 1.0f, 0.5f);
  FloatTween(real, 1.0f, 0.5f).SetIgnoreTimeScale().OnComplete([&] { ++realDone; });
  // Frames still go by at time scale zero, so 0.5 s of real time passes while scaled time stands
  // still.
  h.Step(30);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_TRUE(s.IsActive());
  EXPECT_EQ(real, 1.0f);
  EXPECT_EQ(realDone, 1);
  Time::SetTimeScale(1);
  // The scaled tween gathered no time while frozen, so it needs its full 30 frames now.
  h.Step(30);
  EXPECT_EQ(scaled, 1.0f);
}

TEST(Tween, EndsSilentlyWhenItsObjectIsDestroyed) {
  Harness h;
  auto& owner = h.Create("owner").AddComponent<Owner>();
  Transform& body = h.Create("body").transform();
  int moveDone = 0, valueDone = 0, sequenceCalls = 0, sequenceDone = 0;
  Tween move = Tweens::LocalMove(body, {5, 0, 0}, 1.0f).OnComplete([&] { ++moveDone; });
  // The lambdas hide which object they touch, so only SetTarget ties this tween to the component's
  // life. LocalMove and Scale get their transform directly.
  Tween value = Tweens::To([&owner] { return owner.value; }, [&owner](float v) { owner.value = v; }, 1.0f, 1.0f)
                    .SetTarget(&owner)
                    .OnComplete([&] { ++valueDone; });
  Sequence s = Tweens::CreateSequence()
                   .Append(Tweens::Scale(body, 2.0f, 1.0f))
                   .AppendCallback([&] { ++sequenceCalls; })
                   .OnComplete([&] { ++sequenceDone; });
  h.Step(10);
  Destroy(body.gameObject());
  Destroy(owner.gameObject());
  // With the 10 frames before, this passes the 1 s mark where the sequence's callback sits.
  h.Step(60);  // ASan would catch a write to either object
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  EXPECT_EQ(moveDone + valueDone, 0);
  EXPECT_EQ(sequenceCalls, 1) << "the sequence goes on without the gone tween";
  EXPECT_EQ(sequenceDone, 1);
}

TEST(Tween, EachEngineHasItsOwnTweens) {
  // Declared outside the block so that the handle outlives the engine its tween ran in.
  Tween left;
  {
    Harness h;
    float v = 0;
    // Looping without end means that the tween can't have finished by itself, so only the engine's
    // end explains the inactive handle below.
    left = FloatTween(v, 1.0f, 1.0f).SetLoops(-1);
    EXPECT_EQ(Tweens::ActiveCount(), 1);
  }
  EXPECT_FALSE(left.IsActive());
  Harness h;
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  // The address only serves as a target that no tween has, so the count is zero.
  EXPECT_EQ(Tweens::Kill(&h), 0);
}

// --- what gets tweened ---------------------------------------------------------------------------------

TEST(Tween, RotatesPastOrTheShortWayRound) {
  struct Case {
    RotateMode mode;
    float from, to, half, end;
  };
  // FastBeyond360 goes straight through the numbers, so 350 to 10 passes 180. Fast takes the
  // shorter turn: 350 to 10 becomes +20 and ends at 370, 10 to 350 becomes -20 and ends at -10.
  const Case cases[] = {
      {RotateMode::FastBeyond360, 0, 720, 360, 720},
      {RotateMode::FastBeyond360, 350, 10, 180, 10},
      {RotateMode::Fast, 350, 10, 360, 370},
      {RotateMode::Fast, 10, 350, 0, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    Harness h;
    Transform& t = h.Create().transform();
    t.SetLocalEulerAngles({0, 0, c.from});
    Tweens::LocalRotate(t, {0, 0, c.to}, 1.0f, c.mode).SetEase(Ease::Linear);
    h.Step(30);
    // The raw angles are read because the results lie outside 0 to 360, where 370 and 10 must stay
    // distinct.
    EXPECT_NEAR(t.localEulerAnglesRaw().z, c.half, 1e-3f);
    h.Step(30);
    EXPECT_NEAR(t.localEulerAnglesRaw().z, c.end, 1e-4f);
  }
}

TEST(Tween, JumpPeaksAtItsPowerAndLandsOnItsEnd) {
  Harness h;
  Transform& t = h.Create().transform();
  t.SetLocalPosition({0, 1, 0});
  Tweens::LocalJump(t, {4, 1, 0}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
  float highest = -1e9f;
  for (int i = 0; i < 60; ++i) {
    h.Step(1);
    highest = std::max(highest, t.localPosition().y);
    // Frame 30 is the middle of the single hop: x is halfway to 4, and y is the line's 1 plus the
    // power of 2.
    if (i == 29) ExpectVec(t.localPosition(), {2, 3, 0});
  }
  EXPECT_NEAR(highest, 3.0f, 1e-4f);
  EXPECT_EQ(t.localPosition(), (Vector3{4, 1, 0}));

  // Two hops: down on the line at the middle, up at each quarter; a sloped line carries them.
  t.SetLocalPosition({0, 0, 0});
  Tweens::LocalJump(t, {4, 2, 0}, 1.0f, 2, 1.0f).SetEase(Ease::Linear);
  // At a quarter of the way the line is at (1, 0.5), and the first hop adds its full height of 1.
  h.Step(15);
  ExpectVec(t.localPosition(), {1, 1.5f, 0});
  h.Step(15);
  ExpectVec(t.localPosition(), {2, 1, 0});
}

TEST(Tween, ShakeFadesOutAndReturnsToItsStart) {
  Harness h;
  // A fixed seed makes the shake the same on every run, so the thresholds below can't pass or fail
  // by chance.
  Random::Seed(7);
  Transform& camera = h.Create("camera").transform();
  camera.SetLocalPosition({3, 4, -10});
  Tweens::ShakePosition(camera, 1.0f, 0.5f, 10, 90).SetEase(Ease::Linear);
  float early = 0, late = 0;
  for (int i = 0; i < 60; ++i) {
    h.Step(1);
    Vector3 p = camera.localPosition();
    // The shake stays in the x-y plane. A changed z would alter the camera's depth.
    EXPECT_EQ(p.z, -10.0f);
    float off = Vector2::Distance(p.xy(), {3, 4});
    EXPECT_LE(off, 0.5f + 1e-4f);
    // Compares the largest offset of the first third with that of the last third, since single
    // frames may pass close to the centre.
    if (i < 20) early = std::max(early, off);
    if (i >= 40) late = std::max(late, off);
  }
  // Makes sure that the shake moves at all. Without it, a camera that stood still would meet the
  // upper limit above.
  EXPECT_GT(early, 0.3f);
  EXPECT_LT(late, early * 0.6f) << "the shakes die down";
  EXPECT_EQ(camera.localPosition(), (Vector3{3, 4, -10}));
}

TEST(Tween, ColourAndFadeThroughAGetterAndSetter) {
  Harness h;
  Color colour = Color::White();
  auto get = [&] { return colour; };
  auto set = [&](Color c) { colour = c; };
  Tweens::TweenColor(get, set, {1, 0, 0, 1}, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  // Halfway through the first pass green has gone from 1 to 0.5. The two passes together take 60
  // frames.
  h.Step(15);
  EXPECT_NEAR(colour.g, 0.5f, 1e-4f);
  h.Step(45);
  EXPECT_EQ(colour, Color::White()) << "one flash and back";

  // A fade moves alpha only; colour changes made meanwhile stay.
  Tweens::TweenFade(get, set, 0.0f, 1.0f).SetEase(Ease::Linear);
  h.Step(30);
  EXPECT_NEAR(colour.a, 0.5f, 1e-4f);
  // Changes the hue in mid-fade and keeps the alpha reached. If the fade wrote back the colour it
  // began with, the white would return on the next frame.
  colour = {0, 1, 0, colour.a};
  h.Step(30);
  EXPECT_EQ(colour, (Color{0, 1, 0, 0}));
}

TEST(Tween, AxisTweensOnOneTransformRunTogether) {
  Harness h;
  Transform& parent = h.Create("parent").transform();
  parent.SetLocalPosition({10, 0, 0});
  Transform& balloon = h.Create("balloon", &parent).transform();
  Tweens::MoveX(balloon, 14, 1.0f).SetEase(Ease::Linear);
  Tweens::LocalMoveY(balloon, 2, 0.5f).SetRelative().SetEase(Ease::Linear);
  h.Step(30);
  // The parent stands at x = 10, so MoveX goes from 10 to 14 in world space and is at 12 here,
  // while the shorter local y move has just ended. Each tween must write only its own axis, or one
  // would undo the other.
  ExpectVec(balloon.position(), {12, 2, 0});
  h.Step(30);
  ExpectVec(balloon.position(), {14, 2, 0});
  // World x 14 under a parent at 10 is local x 4.
  ExpectVec(balloon.localPosition(), {4, 2, 0});
}
