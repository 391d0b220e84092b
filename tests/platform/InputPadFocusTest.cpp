// Pads, window focus and the fullscreen keys as the game reads them, and the focus ring that lets
// keys and pads press the screens' buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/WindowControl.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Button.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TouchArea.h"

using namespace murkwell;

namespace {

TEST(InputPad, PadsMergeAndAnUnpluggedPadLetsGo) {
  Harness h;
  h.PadButtonDown(GamepadButton::A, 7);  // a pad's first event plugs it in
  h.PadAxis(GamepadAxis::LeftX, 0.4f, 7);
  h.PadAxis(GamepadAxis::LeftX, -0.9f, 8);
  h.Step();
  EXPECT_EQ(Input::gamepadCount(), 2);
  EXPECT_TRUE(Input::GetButtonDown(GamepadButton::A));
  EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftX), -0.9f) << "the pad pushed furthest";
  h.Step();
  EXPECT_FALSE(Input::GetButtonDown(GamepadButton::A));
  EXPECT_TRUE(Input::GetButton(GamepadButton::A));

  // The other pad pressing what one holds is no new press; letting go on one pad leaves it held.
  h.PadButtonDown(GamepadButton::A, 8);
  h.PadButtonUp(GamepadButton::A, 7);
  h.Step();
  EXPECT_TRUE(Input::GetButtonDown(GamepadButton::A)) << "pad 8 went down this frame";
  EXPECT_TRUE(Input::GetButton(GamepadButton::A));
  EXPECT_FALSE(Input::GetButtonUp(GamepadButton::A)) << "still held on pad 8";

  h.PadUnplug(8);
  h.PadAxis(GamepadAxis::LeftY, 3.0f, 7);  // out of range, clamped
  h.Step();
  EXPECT_EQ(Input::gamepadCount(), 1);
  EXPECT_TRUE(Input::GetButtonUp(GamepadButton::A));
  EXPECT_FALSE(Input::GetButton(GamepadButton::A));
  EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftX), 0.4f);
  EXPECT_FLOAT_EQ(Input::GetAxis(GamepadAxis::LeftY), 1.0f);
}

TEST(InputPad, LosingTheFocusLetsGoOfEverythingOnce) {
  Harness h;
  h.KeyDown(Key::Right);
  h.PadButtonDown(GamepadButton::DPadUp);
  h.PadAxis(GamepadAxis::LeftX, 1);
  h.TouchBegin(0, {100, 100});
  h.Step(2);
  ASSERT_TRUE(Input::GetKey(Key::Right));
  EXPECT_FALSE(Input::focusLost());

  h.Focus(false);
  h.Step();
  EXPECT_TRUE(Input::focusLost());
  EXPECT_FALSE(Input::hasFocus());
  EXPECT_FALSE(Input::GetKey(Key::Right));
  EXPECT_FALSE(Input::GetButton(GamepadButton::DPadUp));
  EXPECT_EQ(Input::GetAxis(GamepadAxis::LeftX), 0);
  h.Step();
  EXPECT_FALSE(Input::focusLost()) << "told once";
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "the touch ends with the focus";

  h.Focus(true);
  h.KeyDown(Key::Left);  // what comes after the focus is back counts
  h.Step();
  EXPECT_TRUE(Input::hasFocus());
  EXPECT_TRUE(Input::GetKeyDown(Key::Left));
}

TEST(InputPad, F11AndAltEnterAskTheWindowForFullscreen) {
  Harness h;
  ASSERT_NE(h.window(), nullptr);
  h.KeyPress(Key::F11);
  h.Step();
  EXPECT_EQ(h.window()->fullscreenRequests(), 1);
  EXPECT_TRUE(h.window()->fullscreen());
  EXPECT_TRUE(Screen::fullScreen());

  h.KeyPress(Key::Return);  // Enter alone is no request
  EXPECT_EQ(h.window()->fullscreenRequests(), 1);

  h.KeyDown(Key::LeftAlt);
  h.Step();
  h.KeyPress(Key::Return);
  h.KeyUp(Key::LeftAlt);
  h.Step();
  EXPECT_EQ(h.window()->fullscreenRequests(), 2);
  EXPECT_FALSE(h.window()->fullscreen());
  EXPECT_FALSE(Screen::fullScreen());
}

// Stands for a swimming fish: it holds the keys every frame.
class KeyHolder : public ComponentOf<KeyHolder> {
 public:
  static constexpr const char* kTypeName = "FocusTestKeyHolder";
  void Update() override { FocusNavigator::HoldKeys(); }
};

// A screen of buttons in UI space (the reference screen: UI (x, y) is pixel (667 + x, 375 + y)).
class FocusTest : public ::testing::Test {
 protected:
  void SetUp() override { Camera::CreateUICamera(); }

  Button& AddButton(const std::string& name, float x, float y, std::int32_t depth = 0) {
    GameObject& go = h.Create(name);
    go.transform().SetLocalPosition({x, y, 0});
    auto& rect = go.AddComponent<ColorRect>();
    rect.SetSize({160, 60});
    rect.depth = depth;
    go.AddComponent<TouchArea>();
    auto& b = go.AddComponent<Button>();
    b.onClick.Add([this, name] { clicks.push_back(name); });
    return b;
  }
  std::string Focused() {
    FocusNavigator* n = FocusNavigator::Current();
    return n && n->focused() ? n->focused()->name() : "";
  }

  Harness h;
  std::vector<std::string> clicks;
};

TEST_F(FocusTest, ArrowsMoveTheRingAndEnterPresses) {
  AddButton("Left", -300, 0);
  AddButton("Middle", 10, 0);
  AddButton("Right", 300, 0);
  AddButton("Below", 250, -200);
  h.Step();
  EXPECT_EQ(Focused(), "") << "no ring before a key is used";

  h.KeyPress(Key::Down);
  EXPECT_EQ(Focused(), "Middle") << "the first key shows the ring on the control nearest the middle";
  FocusNavigator* n = FocusNavigator::Current();
  ASSERT_NE(n->ring(), nullptr);
  EXPECT_EQ(n->ring()->transform().parent(), &n->focused()->transform()) << "the ring sits on its control";
  h.Step();
  // Drawn: four bars around the control (160 x 60 at pixel (677, 375)), after it.
  Rect around{};
  int bars = 0, buttonAt = -1, firstBarAt = -1;
  const auto& drawn = h.renderer()->lastFrame();
  for (int i = 0; i < static_cast<int>(drawn.size()); ++i) {
    if (drawn[i].label == "Middle") buttonAt = i;
    if (drawn[i].label != "FocusRingBar") continue;
    const Rect& r = drawn[i].screenRect;
    around = bars++ ? Rect::MinMax(std::fmin(around.xMin(), r.xMin()), std::fmin(around.yMin(), r.yMin()),
                                   std::fmax(around.xMax(), r.xMax()), std::fmax(around.yMax(), r.yMax()))
                    : r;
    if (firstBarAt < 0) firstBarAt = i;
  }
  EXPECT_EQ(bars, 4);
  EXPECT_NEAR(around.xMin(), 677 - 80 - 5, 0.5f);
  EXPECT_NEAR(around.xMax(), 677 + 80 + 5, 0.5f);
  EXPECT_NEAR(around.yMin(), 375 - 30 - 5, 0.5f);
  EXPECT_NEAR(around.yMax(), 375 + 30 + 5, 0.5f);
  EXPECT_GT(firstBarAt, buttonAt) << "over the control";

  const struct {
    Key key;
    const char* to;
  } moves[] = {{Key::Right, "Right"}, {Key::Down, "Below"}, {Key::Up, "Right"}, {Key::Left, "Middle"},
               {Key::Left, "Left"},   {Key::Left, "Left"},  {Key::Tab, "Middle"}};
  for (const auto& m : moves) {
    h.KeyPress(m.key);
    EXPECT_EQ(Focused(), m.to);
  }
  EXPECT_TRUE(clicks.empty());
  h.KeyPress(Key::Return);
  h.PadPress(GamepadButton::A);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Middle", "Middle"}));
}

TEST_F(FocusTest, ARingOnlyReachesWhatATouchCould) {
  AddButton("Under", 0, 0);
  Button& off = AddButton("Disabled", 300, 0);
  off.isEnabled = false;
  h.Step();
  h.KeyPress(Key::Right);
  EXPECT_EQ(Focused(), "Under");
  h.KeyPress(Key::Right);
  EXPECT_EQ(Focused(), "Under") << "a disabled button is skipped";

  // A popup over it: its buttons are what the ring reaches now; the pad's B presses its back button.
  GameObject& cover = h.Create("Cover");
  cover.AddComponent<ColorRect>().SetSize({1334, 750});
  cover.GetComponent<ColorRect>()->depth = 10;
  cover.AddComponent<TouchArea>();
  AddButton("Ok", -100, -100, 20);
  AddButton("Close", 100, -100, 20).gameObject().AddComponent<FocusBack>();
  h.Step();
  h.KeyPress(Key::Right);
  EXPECT_TRUE(Focused() == "Ok" || Focused() == "Close") << Focused();
  h.PadPress(GamepadButton::B);
  h.KeyPress(Key::Space);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0], "Close");
  EXPECT_NE(clicks[1], "Under");

  // While the game holds the keys, the ring hides and Enter presses nothing.
  h.Create("Holder").AddComponent<KeyHolder>();
  h.KeyPress(Key::Return);
  h.Step();
  EXPECT_EQ(FocusNavigator::Current()->ring(), nullptr);
  EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
