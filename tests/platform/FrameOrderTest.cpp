// The order of one frame, pinned: every hook a component gets, the routine pass, the tweens, the
// drawing and the end of the frame, over a few frames. Moving a phase of Engine::Step breaks it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/Time.h"
#include "platform/Tween.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

std::vector<std::string>* g_log = nullptr;

void Note(const std::string& what) { g_log->push_back(std::to_string(Time::frameCount()) + " " + what); }

// The frame's module passes that no component sees: input first, drawing, the frame's very end.
class PhaseMarks final : public EngineModule {
 public:
  void BeginFrame() override { Note("input"); }
  void Render() override { Note("render"); }
  void EndFrame() override { Note("frame end"); }
};

// Added from inside a trigger callback, so it is new in the middle of a frame.
class Joiner : public ComponentOf<Joiner> {
 public:
  static constexpr const char* kTypeName = "FrameOrderJoiner";
  void Awake() override { Note("joiner Awake"); }
  void OnEnable() override { Note("joiner OnEnable"); }
  void Start() override { Note("joiner Start"); }
  void Update() override { Note("joiner Update"); }
  void OnDisable() override { Note("joiner OnDisable"); }
  void OnDestroy() override { Note("joiner OnDestroy"); }
};

Routine WaitThenNote() {
  co_await Wait(0.03f);  // 1.5 frames: resumes in the second frame after it started
  Note("after Wait");
}

Routine FramesThenNote() {
  Note("routine begins");
  co_await NextFrame();
  Note("after NextFrame");
  co_await EndOfFrame();
  Note("after EndOfFrame");
}

class Logger : public ComponentOf<Logger> {
 public:
  static constexpr const char* kTypeName = "FrameOrderLogger";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override {
    Note("Start");
    StartRoutine(WaitThenNote());
    StartRoutine(FramesThenNote());
    Invoke([] { Note("delayed call"); }, 0.02f);
    Tweens::To([this] { return value; }, [this](float v) { value = v; }, 1.0f, 0.04f)
        .OnUpdate([] { Note("tween"); })
        .OnComplete([] { Note("tween done"); })
        .SetTarget(this);
  }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnTriggerEnter2D(Collider2D& other) override {
    Note("enter " + other.name());
    gameObject().AddComponent<Joiner>();
  }
  void OnTriggerStay2D(Collider2D& other) override { Note("stay " + other.name()); }
  void Update() override {
    Note("Update");
    if (Time::frameCount() == 3) Destroy(gameObject());
  }
  void LateUpdate() override {
    Note(GameObject::Find("a") ? "LateUpdate" : "LateUpdate, a already gone for Find");
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  float value = 0;
};

}  // namespace

TEST(FrameOrder, EveryHookInItsPhaseOverFourFrames) {
  std::vector<std::string> log;
  g_log = &log;
  PhaseMarks marks;  // outlives the harness's engine, which tells it to shut down
  {
    // Frames of exactly one fixed step each.
    Harness h(0.02f);
    h.engine().AddModule(&marks);

    GameObject& b = h.Create("b");
    b.AddComponent<CircleCollider2D>().radius = 0.5f;
    GameObject& a = h.Create("a");
    a.transform().SetPosition({0.5f, 0, 0});
    a.AddComponent<CircleCollider2D>().radius = 0.5f;
    a.AddComponent<Logger>();
    h.Step(4);
    h.engine().RemoveModule(&marks);
  }
  g_log = nullptr;

  const std::vector<std::string> expected = {
      // Made before the first frame: awake and enabled at once.
      "0 Awake", "0 OnEnable",
      // Frame 1. A component made before the frame starts before the frame's fixed steps; the
      // joiner, made by a trigger callback, starts before this frame's Update.
      "1 input", "1 Start", "1 routine begins",
      "1 FixedUpdate", "1 enter b", "1 joiner Awake", "1 joiner OnEnable",
      "1 joiner Start", "1 Update", "1 joiner Update",
      "1 tween",
      "1 LateUpdate", "1 render", "1 frame end",
      // Frame 2. Routines and delayed calls resume in the order they were made, before tweens.
      "2 input",
      "2 FixedUpdate", "2 stay b",
      "2 Update", "2 joiner Update",
      "2 after NextFrame", "2 delayed call", "2 tween", "2 tween done",
      "2 LateUpdate", "2 render", "2 after EndOfFrame", "2 frame end",
      // Frame 3. Destroyed in Update: gone for Find at once, but the object's routines and its
      // LateUpdate still run this frame; OnDisable and OnDestroy come at the frame's end.
      "3 input",
      "3 FixedUpdate", "3 stay b",
      "3 Update", "3 joiner Update",
      "3 after Wait",
      "3 LateUpdate, a already gone for Find", "3 render",
      "3 OnDisable", "3 joiner OnDisable", "3 OnDestroy", "3 joiner OnDestroy",
      "3 frame end",
      // Frame 4: nothing of it is left.
      "4 input", "4 render", "4 frame end",
  };
  EXPECT_EQ(log, expected);
}
