// Input: touch phases, the mouse as touch 0, keys, the wheel, and pointer events to widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/PointerTarget.h"
#include "platform/render/Camera.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

std::string Phase(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Stationary: return "stationary";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Canceled: return "canceled";
  }
  return "?";
}

// What the game sees of touch `id` this frame ("-" when there is none).
std::string Seen(int id) {
  for (int i = 0; i < Input::touchCount(); ++i)
    if (Input::GetTouch(i).fingerId == id) return Phase(Input::GetTouch(i).phase);
  return "-";
}

// A rectangular target in screen pixels that writes down what it hears.
class Pad final : public PointerTarget {
 public:
  Pad(std::string name, Rect area, int depth, std::vector<std::string>& log)
      : name_(std::move(name)), area_(area), depth_(depth), log_(log) {
    RegisterPointerTarget();
  }
  ~Pad() override = default;
  void Unregister() { UnregisterPointerTarget(); }
  bool HitTest(const Vector2& p) const override { return area_.Contains(p); }
  int PointerDepth() const override { return depth_; }
  void OnPointerDown(const PointerEvent&) override { log_.push_back(name_ + " down"); }
  void OnPointerDrag(const PointerEvent& e) override {
    log_.push_back(name_ + " drag " + std::to_string(static_cast<int>(e.delta.x)));
  }
  void OnPointerUp(const PointerEvent& e) override { log_.push_back(name_ + (e.overTarget ? " up" : " up outside")); }
  void OnPointerClick(const PointerEvent&) override { log_.push_back(name_ + " click"); }
  void OnScroll(const PointerEvent& e) override {
    log_.push_back(name_ + " scroll " + std::to_string(static_cast<int>(e.scroll.y)));
  }

 private:
  std::string name_;
  Rect area_;
  int depth_;
  std::vector<std::string>& log_;
};

}  // namespace

TEST(Input, TouchPhasesOverAPressMoveAndRelease) {
  Harness h;
  std::vector<std::string> phases;
  auto frame = [&] {
    h.Step();
    phases.push_back(Seen(0));
  };
  h.TouchBegin(0, {100, 200});
  frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::GetTouch(0).position, (Vector2{100, 200}));
  frame();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  h.TouchMove(0, {130, 190});
  frame();
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vector2{30, -10}));
  EXPECT_EQ(Input::GetTouch(0).startPosition, (Vector2{100, 200}));
  EXPECT_EQ(Input::mousePosition(), (Vector3{130, 190, 0}));
  h.TouchEnd(0);
  frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  frame();
  EXPECT_EQ(phases, (std::vector<std::string>{"began", "stationary", "moved", "ended", "-"}));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST(Input, ATapBetweenTwoFramesStillBeginsAndEnds) {
  Harness h;
  h.TouchBegin(0, {10, 10});
  h.TouchEnd(0);
  h.Step();
  EXPECT_EQ(Seen(0), "began");
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  h.Step();
  EXPECT_EQ(Seen(0), "ended");
  h.Step();
  EXPECT_EQ(Seen(0), "-");
}

TEST(Input, FingersAreTouchesOfTheirOwnBesideTheMouse) {
  Harness h;
  h.TouchBegin(0, {1, 1});
  h.TouchBegin(2, {50, 60});
  h.Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Seen(2), "began");
  EXPECT_TRUE(Input::touchSupported());
  h.TouchEnd(0);
  h.TouchMove(2, {55, 60});
  h.Step();
  EXPECT_EQ(Seen(0), "ended");
  EXPECT_EQ(Seen(2), "moved");
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "a finger is no mouse button";

  // A second tap close by, soon after the first, counts as a double tap.
  h.TouchEnd(2);
  h.Step(2);
  h.TouchBegin(3, {60, 62});
  h.Step();
  EXPECT_EQ(Input::GetTouch(0).tapCount, 2);
}

TEST(Input, KeysAreDownForOneFrameHeldUntilReleasedAndUpForOne) {
  Harness h;
  h.KeyDown(Key::Space);
  h.Step();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  h.KeyDown(Key::Space);  // a repeat while held changes nothing
  h.Step();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  h.KeyUp(Key::Space);
  h.Step();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
  h.Step();
  EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST(Input, WheelStepsLastOneFrame) {
  Harness h;
  h.Scroll({0, 2}, {5, 5});
  h.Step();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{0, 2}));
  h.Step();
  EXPECT_EQ(Input::mouseScrollDelta(), (Vector2{}));
}

TEST(Input, PressDragAndReleaseGoToTheTopTargetUnderThePointer) {
  Harness h;
  std::vector<std::string> log;
  Pad back("back", Rect(0, 0, 500, 500), 0, log);
  Pad button("button", Rect(100, 100, 100, 100), 5, log);

  // A click on the button: down, up, click; the panel under it hears nothing.
  h.Click({150, 150});
  EXPECT_EQ(log, (std::vector<std::string>{"button down", "button up", "button click"}));
  EXPECT_EQ(PointerTargets::selected(), &button);

  // A drag that leaves the button: no click.
  log.clear();
  h.TouchBegin(0, {150, 150});
  h.Step();
  EXPECT_TRUE(PointerTargets::IsTouchOnTarget(0));
  h.TouchMove(0, {250, 150});
  h.Step();
  h.TouchEnd(0);
  h.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"button down", "button drag 100", "button up outside"}));

  // A short wiggle stays a click; wider than the slop is a drag.
  log.clear();
  h.TouchBegin(0, {120, 120});
  h.Step();
  h.TouchMove(0, {125, 120});
  h.Step();
  h.TouchEnd(0);
  h.Step();
  EXPECT_EQ(log.back(), "button click");

  // Outside every target nothing hears it and the touch isn't on a widget.
  log.clear();
  h.TouchBegin(0, {900, 700});
  h.Step();
  EXPECT_FALSE(PointerTargets::IsTouchOnTarget(0));
  h.TouchEnd(0);
  h.Step();
  EXPECT_TRUE(log.empty());

  // The wheel goes to what is under the mouse.
  h.Scroll({0, -3}, {300, 300});
  h.Step();
  EXPECT_EQ(log, std::vector<std::string>{"back scroll -3"});
}

TEST(Input, ATargetThatGoesAwayMidPressHearsNothingMore) {
  Harness h;
  std::vector<std::string> log;
  auto pad = std::make_unique<Pad>("pad", Rect(0, 0, 100, 100), 0, log);
  h.TouchBegin(0, {50, 50});
  h.Step();
  pad.reset();
  h.TouchMove(0, {60, 50});
  h.Step();
  h.TouchEnd(0);
  h.Step();
  EXPECT_EQ(log, std::vector<std::string>{"pad down"});
  EXPECT_EQ(PointerTargets::selected(), nullptr);
}

TEST(Input, HitRectSeesThroughTheUiCameraIntoAWidgetsOwnUnits) {
  Harness h;
  Camera& ui = Camera::CreateUICamera();
  GameObject& widget = h.Create("Widget");
  widget.transform().SetPosition({300, -100, 0});
  widget.transform().SetLocalScale({2, 2, 1});
  Rect local(-50, -25, 100, 50);  // 200 x 100 UI units once scaled
  // On the reference screen a UI unit is a pixel and UI (0, 0) is the screen's centre (667, 375).
  EXPECT_TRUE(PointerTargets::HitRect(ui, widget.transform(), local, {967, 275}));
  EXPECT_TRUE(PointerTargets::HitRect(ui, widget.transform(), local, {1067, 325}));  // the corner
  EXPECT_FALSE(PointerTargets::HitRect(ui, widget.transform(), local, {1068, 325}));
  EXPECT_TRUE(PointerTargets::HitRect(ui, widget.transform(), local, {967, 226}));
  EXPECT_FALSE(PointerTargets::HitRect(ui, widget.transform(), local, {967, 224}));
}
