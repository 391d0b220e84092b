// Routines and the frame's time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// A plain owner for routines that also counts its fixed steps for the time tests.
class Runner : public ComponentOf<Runner> {
 public:
  static constexpr const char* kTypeName = "Runner";
  void FixedUpdate() override { ++fixedSteps; }
  int fixedSteps = 0;
};

// A frame of -1 means the routine never got past its wait.
struct Stamp {
  int frame = -1;
  float time = -1;
};

// The routine keeps a reference to the stamp across its wait, so the stamp must live until the
// routine ends or is stopped.
Routine WaitThenStamp(float seconds, Stamp& stamp) {
  co_await Wait(seconds);
  stamp = {Time::frameCount(), Time::time()};
}

Routine Steps(std::vector<std::string>& log, bool& gate) {
  log.push_back("begin");
  co_await NextFrame();
  log.push_back("frame " + std::to_string(Time::frameCount()));
  // The gate is captured by reference because the condition is asked again later, after the test
  // has changed it.
  co_await WaitUntil([&gate] { return gate; });
  log.push_back("gate");
  co_await EndOfFrame();
  log.push_back("end of frame");
}

Routine Inner(std::vector<std::string>& log) {
  log.push_back("inner start");
  co_await Wait(0.1f);
  log.push_back("inner end");
}

Routine Outer(std::vector<std::string>& log) {
  log.push_back("outer start");
  // Inner starts at once, within the same call, and Outer goes on when Inner has finished.
  co_await Inner(log);
  log.push_back("outer end");
}

// Counts the delayed calls it receives and the frames they ran in.
class Caller : public ComponentOf<Caller> {
 public:
  static constexpr const char* kTypeName = "Caller";
  RoutineHandle Later(float seconds) {
    // The action holds a bare pointer to this component, so it relies on the call being dropped
    // when the component is destroyed.
    return Invoke([this] { frames.push_back(Time::frameCount()); }, seconds);
  }
  void OnDestroy() override {
    // Captures a copy of the flag's pointer instead of this, since the component is on its way
    // out.
    if (laterFromOnDestroy) Invoke([flag = laterFromOnDestroy] { *flag = true; }, 0.1f);
  }
  std::vector<int> frames;
  bool* laterFromOnDestroy = nullptr;
};

}  // namespace

TEST(Routine, WaitResumesOnTheFirstFrameAtOrAfterItsTime) {
  Harness h;
  auto& r = h.Create().AddComponent<Runner>();
  Stamp stamp;
  // 0.39 s falls between frame 23 (0.383 s) and frame 24 (0.4 s), so rounding in the summed time
  // can't move the result to another frame.
  r.StartRoutine(WaitThenStamp(0.39f, stamp));
  h.Step(23);
  EXPECT_EQ(stamp.frame, -1) << "0.383 s is not yet 0.39 s";
  h.Step();
  EXPECT_EQ(stamp.frame, 24);
  EXPECT_GE(stamp.time, 0.39f);
}

TEST(Routine, StepsAwaitFramesConditionsAndEndOfFrame) {
  Harness h;
  auto& r = h.Create().AddComponent<Runner>();
  std::vector<std::string> log;
  bool gate = false;
  h.Step();  // frame 1
  r.StartRoutine(Steps(log, gate));
  EXPECT_EQ(log, (std::vector<std::string>{"begin"})) << "a routine runs at once up to its first wait";
  h.Step();  // frame 2
  EXPECT_EQ(log.back(), "frame 2");
  h.Step(3);
  EXPECT_EQ(log.size(), 2u);
  gate = true;
  // One step is enough for both entries: the routine passes the gate and reaches the end of that
  // same frame.
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"begin", "frame 2", "gate", "end of frame"}));
}

TEST(Routine, NestedRoutineRunsToItsEndFirst) {
  Harness h;
  auto& r = h.Create().AddComponent<Runner>();
  std::vector<std::string> log;
  auto handle = r.StartRoutine(Outer(log));
  EXPECT_EQ(log, (std::vector<std::string>{"outer start", "inner start"}));
  // The outer handle counts as running while the routine inside it waits.
  EXPECT_TRUE(handle.Running());
  h.StepSeconds(0.12f);
  EXPECT_EQ(log.back(), "outer end");
  EXPECT_FALSE(handle.Running());
}

TEST(Routine, StopsWithItsHandleItsOwnerDeactivationAndDestruction) {
  Harness h;
  auto& go = h.Create();
  auto& r = go.AddComponent<Runner>();
  Stamp a, b, c;
  auto ha = r.StartRoutine(WaitThenStamp(0.1f, a));
  r.StartRoutine(WaitThenStamp(0.1f, b));
  r.StopRoutine(ha);
  EXPECT_FALSE(ha.Running());
  go.SetActive(false);
  // Showing the object again must not bring back the routine that hiding it stopped.
  go.SetActive(true);
  h.StepSeconds(0.2f);
  EXPECT_EQ(a.frame, -1);
  EXPECT_EQ(b.frame, -1) << "deactivation stopped it";

  r.StartRoutine(WaitThenStamp(0.1f, c));
  Destroy(go);
  h.StepSeconds(0.2f);
  EXPECT_EQ(c.frame, -1);
  // The stopped routines are gone from the scheduler, not merely asleep in it.
  EXPECT_EQ(h.engine().routines().Count(), 0u);
}

TEST(Routine, WaitRoutineAndRealtimeDuringAPause) {
  Harness h;
  auto& r = h.Create().AddComponent<Runner>();
  Stamp scaled, real;
  auto other = r.StartRoutine(WaitThenStamp(0.5f, scaled));
  bool afterOther = false;
  // The handle and the flag come in as parameters because a coroutine keeps its parameters in its
  // own frame. Captures would live in the lambda object, which is gone after this statement while
  // the routine still waits.
  r.StartRoutine([](RoutineHandle o, bool& flag) -> Routine {
    co_await WaitRoutine(o);
    flag = true;
  }(other, afterOther));
  r.StartRoutine([](Stamp& s) -> Routine {
    co_await WaitRealtime(0.2f);
    s = {Time::frameCount(), Time::unscaledTime()};
  }(real));
  Time::SetTimeScale(0);
  h.StepSeconds(1.0f);
  EXPECT_EQ(scaled.frame, -1) << "scaled waits stop while the time scale is 0";
  // 0.2 s is 12 frames of 1/60 s, and one more is allowed for rounding.
  EXPECT_GE(real.frame, 12);
  EXPECT_LE(real.frame, 13);
  EXPECT_FALSE(afterOther);
  Time::SetTimeScale(1);
  // The pause began before the first step, so the full 0.5 s is still to be waited.
  h.StepSeconds(0.6f);
  EXPECT_GT(scaled.frame, 0);
  EXPECT_TRUE(afterOther);
}

// --- delayed calls ---------------------------------------------------------------------------

struct SurvivalCase {
  const char* name;
  bool routineSurvives;  // a routine started with the call, for contrast: it dies with the activity
  // What is done to the objects halfway through the delay.
  std::function<void(GameObject& parent, GameObject& self, Caller& c)> meanwhile;
};

TEST(DelayedCall, RunsOnTimeWhateverHappensToItsObjectsActivity) {
  const SurvivalCase cases[] = {
      {"nothing", true, [](GameObject&, GameObject&, Caller&) {}},
      {"object hidden", false, [](GameObject&, GameObject& self, Caller&) { self.SetActive(false); }},
      {"parent hidden", false, [](GameObject& parent, GameObject&, Caller&) { parent.SetActive(false); }},
      {"hidden and shown again", false,
       [](GameObject&, GameObject& self, Caller&) {
         self.SetActive(false);
         self.SetActive(true);
       }},
      {"component disabled", true, [](GameObject&, GameObject&, Caller& c) { c.SetEnabled(false); }},
      {"routines stopped", false, [](GameObject&, GameObject&, Caller& c) { c.StopAllRoutines(); }},
  };
  for (const SurvivalCase& k : cases) {
    SCOPED_TRACE(k.name);
    Harness h;
    GameObject& parent = h.Create("parent");
    GameObject& self = h.Create("self", &parent.transform());
    Caller& c = self.AddComponent<Caller>();
    h.Step();  // frame 1
    RoutineHandle call = c.Later(0.2f);
    Stamp routine;
    c.StartRoutine(WaitThenStamp(0.2f, routine));
    h.Step(6);  // 0.1 s
    k.meanwhile(parent, self, c);
    EXPECT_TRUE(call.Running());
    EXPECT_TRUE(c.IsInvoking());
    h.Step(5);
    EXPECT_TRUE(c.frames.empty()) << "0.183 s is not yet 0.2 s";
    // Runs well past the due time, so a call that repeated would show up as a second frame.
    h.Step(30);
    EXPECT_EQ(c.frames, std::vector<int>{13}) << "once, 12 frames of 1/60 s after frame 1";
    EXPECT_FALSE(call.Running());
    EXPECT_FALSE(c.IsInvoking());
    EXPECT_EQ(routine.frame != -1, k.routineSurvives);
  }
}

TEST(DelayedCall, MadeOnAnInactiveObjectAndStillDuringAPause) {
  Harness h;
  GameObject& go = h.Create();
  go.SetActive(false);
  Caller& c = go.AddComponent<Caller>();
  c.Later(0.1f);
  Time::SetTimeScale(0);
  h.StepSeconds(1.0f);
  EXPECT_TRUE(c.frames.empty()) << "scaled time stands still";
  Time::SetTimeScale(1);
  const int resumedAt = Time::frameCount();
  h.StepSeconds(0.2f);
  // None of the 0.1 s passed during the pause, so the call needs its full 6 frames from here, and
  // the object is still inactive when it runs.
  EXPECT_EQ(c.frames, std::vector<int>{resumedAt + 6});
}

TEST(DelayedCall, CancelInvokeDropsOneOrAll) {
  Harness h;
  Caller& c = h.Create().AddComponent<Caller>();
  Caller& other = h.Create().AddComponent<Caller>();
  RoutineHandle first = c.Later(0.1f);
  c.Later(0.2f);
  other.Later(0.1f);
  c.CancelInvoke(first);
  EXPECT_FALSE(first.Running());
  // Past the cancelled call's 0.1 s but short of the second one's 0.2 s, so the second must still
  // be pending.
  h.StepSeconds(0.15f);
  EXPECT_TRUE(c.frames.empty());
  EXPECT_TRUE(c.IsInvoking());
  c.CancelInvoke();
  EXPECT_FALSE(c.IsInvoking());
  h.StepSeconds(0.3f);
  EXPECT_TRUE(c.frames.empty());
  EXPECT_EQ(other.frames.size(), 1u) << "another component's calls are its own";
}

TEST(DelayedCall, DroppedWhenItsComponentOrObjectIsDestroyed) {
  for (int which = 0; which < 3; ++which) {
    SCOPED_TRACE(which == 0 ? "component" : which == 1 ? "object" : "parent, while hidden");
    Harness h;
    GameObject& parent = h.Create("parent");
    GameObject& self = h.Create("self", &parent.transform());
    auto* c = &self.AddComponent<Caller>();
    bool fromOnDestroy = false;
    c->laterFromOnDestroy = &fromOnDestroy;
    // The action would write into the destroyed component: the sanitizer build catches a run.
    c->Later(0.1f);
    if (which == 0) Destroy(*c);
    if (which == 1) Destroy(self);
    if (which == 2) {
      // Hidden first, so destruction has to drop the calls of an inactive child too.
      self.SetActive(false);
      Destroy(parent);
    }
    h.StepSeconds(0.3f);
    EXPECT_FALSE(fromOnDestroy) << "a call made in OnDestroy is dropped with it";
    EXPECT_EQ(h.engine().routines().Count(), 0u);
  }
}

TEST(DelayedCall, ACallThatSchedulesItselfAgainRunsOncePerPeriod) {
  Harness h;
  GameObject& go = h.Create();
  Caller& c = go.AddComponent<Caller>();
  // A std::function captured by reference, because the action has to name itself in order to
  // schedule its next run.
  std::function<void()> tick = [&] {
    c.frames.push_back(Time::frameCount());
    c.Invoke(tick, 0.05f);
  };
  h.Step();  // frame 1
  c.Invoke(tick, 0.05f);
  h.Step(12);
  go.SetActive(false);
  go.SetActive(true);
  h.Step(3);
  // 0.05 s is 3 frames, counted from frame 1. Hiding and showing the object after frame 13 doesn't
  // shift the run due in frame 16.
  EXPECT_EQ(c.frames, (std::vector<int>{4, 7, 10, 13, 16})) << "every 3 frames, never twice in one";
}

TEST(Time, FixedStepsFollowScaledTimeAndStopAtZeroScale) {
  Harness h;
  auto& r = h.Create().AddComponent<Runner>();
  h.Step();  // starts the component
  // Drops any steps counted in the starting frame. From here one second gives 50 steps, and one at
  // half scale adds 25.
  r.fixedSteps = 0;
  h.StepSeconds(1.0f);
  EXPECT_EQ(r.fixedSteps, 50);
  Time::SetTimeScale(0.5f);
  h.StepSeconds(1.0f);
  EXPECT_EQ(r.fixedSteps, 75);
  Time::SetTimeScale(0);
  h.StepSeconds(1.0f);
  EXPECT_EQ(r.fixedSteps, 75);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
}

TEST(Time, ALongStallIsClampedForScaledTime) {
  Harness h;
  // Steps the engine directly to give one frame a length of 2 s. Unscaled time takes it whole,
  // scaled time no more than the maximum.
  h.engine().Step(2.0f);
  EXPECT_FLOAT_EQ(Time::unscaledTime(), 2.0f);
  EXPECT_FLOAT_EQ(Time::time(), Time::maximumDeltaTime());
}

TEST(Random, DrawRulesAndSeeding) {
  Random::Seed(7);
  for (int i = 0; i < 20000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3) << "the upper bound is excluded";
    // For floats the upper bound may be drawn. The range is this narrow so that rounding near its
    // ends gets tried often.
    float f = Random::Range(1.0f, 1.0001f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 1.0001f);
  }
  // An empty range gives its bound back.
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::Seed(42);
  float first = Random::Range(0.0f, 100.0f);
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0.0f, 100.0f), first);
}
