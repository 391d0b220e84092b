#include <cmath>

#include "play/PlayerTest.h"
#include "play/UIJoyStick.h"
#include "platform/render/Layers.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TouchArea.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

// The HUD's joystick: a base at (-400, -200) of the 1334 x 750 UI (screen (267, 175)), a touch
// area over the whole screen, a knob child and the dash button at (500, -200).
class UIJoyStickTest : public PlayerStage {
 protected:
  void MakeJoystick() {
    Camera::CreateUICamera();
    GameObject& hud = h.Create("HUD");
    hud.SetLayer(Layers::kUI);

    GameObject& dash = h.Create("ButtonDash", &hud.transform());
    dash.transform().SetLocalPosition({500, -200, 0});
    dashButton = &dash.AddComponent<Picture>();

    GameObject& base = h.Create("JoyStick", &hud.transform());
    base.transform().SetLocalPosition({-400, -200, 0});
    base.AddComponent<Picture>();
    TouchArea& area = base.AddComponent<TouchArea>();
    area.size = {1334, 750};
    area.center = {400, 200};
    GameObject& knob = h.Create("Knob", &base.transform());
    knob.AddComponent<Picture>().SetSize({80, 80});
    stick = &base.AddComponent<UIJoyStick>();
    stick->target = knob.transform();
    stick->ButtonDash = dashButton;
  }

  PlayerController& MakeJoystickStage(PlayerSpec spec = {}) {
    MakeJoystick();
    spec.control = ControlType::JoySticks;
    return MakeStage(spec);
  }

  Vector2 BaseOnScreen() const { return {667 - 400, 375 - 200}; }

  UIJoyStick* stick = nullptr;
  Picture* dashButton = nullptr;
};

TEST_F(UIJoyStickTest, KnobInputIsItsOffsetOverTheRadiusInsideTheCircle) {
  struct Case {
    Vector2 drag, input;
  };
  const Case cases[] = {{{150, 0}, {1, 0}}, {{60, 80}, {0.6f, 0.8f}}, {{-30, -40}, {-0.3f, -0.4f}}, {{0, 300}, {0, 1}}};
  PlayerController& p = MakeJoystickStage();
  Land();
  ASSERT_TRUE(stick->gameObject().activeSelf());
  for (const Case& c : cases) {
    const Vector2 at = BaseOnScreen() + Vector2{20, 30};
    h.TouchBegin(0, at);
    h.Step();
    EXPECT_TRUE(stick->IsActive());
    EXPECT_NEAR(stick->transform().localPosition().x, -380, 1e-3f);  // the base jumped under the thumb
    h.TouchMove(0, at + c.drag);
    h.Step();
    const Vector3 input = stick->MoveInput();
    EXPECT_NEAR(input.x, c.input.x, 1e-4f) << "drag " << c.drag.x << ", " << c.drag.y;
    EXPECT_NEAR(input.y, c.input.y, 1e-4f) << "drag " << c.drag.x << ", " << c.drag.y;
    EXPECT_EQ(p.GetMoveInput(), input);
    h.TouchEnd(0);
    h.StepSeconds(1.5f);
  }
}

TEST_F(UIJoyStickTest, FishSwimsAtNineUnitsASecondAndGlidesUntilTheKnobIsHome) {
  PlayerController& p = MakeJoystickStage();
  Land();
  const Vector2 at = BaseOnScreen();
  h.TouchBegin(0, at);
  h.Step();
  h.TouchMove(0, at + Vector2{150, 0});
  h.Step();
  EXPECT_EQ(FacingSign(p), -1.0f);  // turned to face right
  float x = p.transform().position().x;
  h.Step();
  EXPECT_NEAR(p.transform().position().x - x, 9 * kFrame, 1e-4f);

  // Let go: the input fades frame by frame while the knob springs home, the fish gliding on.
  h.TouchEnd(0);
  h.Step();
  float input = stick->MoveInput().x;
  EXPECT_NEAR(input, 1 - 0.157f, 0.01f);  // the spring's first step at strength 10
  int frames = 0;
  while (stick->MoveInput().x > 0 && frames < 120) {
    x = p.transform().position().x;
    h.Step();
    ++frames;
    EXPECT_LT(stick->MoveInput().x, input);
    input = stick->MoveInput().x;
    if (input > 0) {
      EXPECT_GT(p.transform().position().x, x);
    }
  }
  EXPECT_EQ(stick->MoveInput(), Vector3(0, 0, 0));
  EXPECT_EQ(stick->target->localPosition(), Vector3(0, 0, 0));
  EXPECT_GT(frames, 30);
  EXPECT_LT(frames, 60);
  x = p.transform().position().x;
  h.Step(5);
  EXPECT_EQ(p.transform().position().x, x);
}

TEST_F(UIJoyStickTest, PoisonReversesTheStick) {
  PlayerController& p = MakeJoystickStage();
  Land();
  p._factorSpeed = -1;
  const Vector2 at = BaseOnScreen();
  h.TouchBegin(0, at);
  h.Step();
  p.FlipTheFish(-1);  // facing right before the push
  h.TouchMove(0, at + Vector2{150, 0});
  h.Step();
  const float x = p.transform().position().x;
  h.Step();
  EXPECT_NEAR(p.transform().position().x - x, -9 * kFrame, 1e-4f);
  EXPECT_EQ(FacingSign(p), 1.0f);  // faces left, the way it really swims
  h.TouchEnd(0);
  h.Step();
}

TEST_F(UIJoyStickTest, ATouchInTheTopOfTheScreenDoesNotPlaceTheJoystick) {
  MakeJoystickStage();
  Land();
  h.TouchBegin(0, {400, 0.85f * 750});
  h.Step();
  EXPECT_FALSE(stick->IsActive());
  EXPECT_EQ(stick->transform().localPosition(), Vector3(-400, -200, 0));
  h.TouchEnd(0);
  h.Step();
}

TEST_F(UIJoyStickTest, DashButtonSitsOnTheOtherSideOfTheThumbAndDimsDuringADash) {
  MakeJoystick();
  PlayerController& p = MakeStage();  // the swipe scheme: the button is still in use
  Land();
  for (auto [screenX, sign] : {std::pair{300.0f, 1.0f}, std::pair{1000.0f, -1.0f}}) {
    h.TouchBegin(0, {screenX, 300});
    h.Step();
    EXPECT_EQ(dashButton->transform().localPosition().x, 500 * sign) << "thumb at " << screenX;
    h.TouchEnd(0);
    h.Step();
  }

  EXPECT_NEAR(dashButton->alpha(), 100.0f / 255.0f, 1e-6f);
  h.KeyPress(Key::Space);
  EXPECT_NEAR(dashButton->alpha(), 20.0f / 255.0f, 1e-6f);
  h.StepSeconds(0.39f);
  EXPECT_FALSE(p.IsDashing);
  EXPECT_NEAR(dashButton->alpha(), 20.0f / 255.0f, 1e-6f);  // still dimmed, though a dash may start
  h.StepSeconds(0.5f + kFrame);
  EXPECT_NEAR(dashButton->alpha(), 100.0f / 255.0f, 1e-6f);
}

TEST_F(UIJoyStickTest, TheControlSettingShowsOrHidesTheJoystick) {
  PlayerController& p = MakeJoystickStage();
  EXPECT_TRUE(stick->gameObject().activeSelf());
  CommonDefine::SetControlType(ControlType::Swipe);
  EXPECT_FALSE(stick->gameObject().activeSelf());
  EXPECT_EQ(p.ControlType, ControlType::Swipe);
  CommonDefine::SetControlType(ControlType::JoySticks);
  EXPECT_TRUE(stick->gameObject().activeSelf());
}

}  // namespace

namespace {

// The base jumps to each thumb; the next thumb, anywhere in the steering area, must still reach
// the knob, at every window size.
TEST_F(UIJoyStickTest, EveryTouchSteersWhereverTheBaseJumpedTo) {
  struct Case {
    int width, height;
    Vector2 first, second;
  };
  const Case cases[] = {
      {1334, 750, {1250, 150}, {80, 150}},    // far left of the last base
      {1334, 750, {80, 550}, {1250, 20}},     // far right and below it
      {2436, 1125, {2300, 800}, {60, 40}},    // a wide, tall window: corner to corner
      {1000, 750, {20, 20}, {980, 560}},      // a narrow one
  };
  MakeJoystickStage();
  Land();
  for (const Case& c : cases) {
    h.SetScreenSize(c.width, c.height);
    h.Step();
    h.TouchBegin(0, c.first);
    h.Step();
    h.TouchEnd(0);
    h.StepSeconds(1.5f);

    h.TouchBegin(0, c.second);
    h.Step();
    EXPECT_TRUE(stick->IsActive());
    h.TouchMove(0, c.second + Vector2{0, 300});
    h.Step();
    EXPECT_NEAR(stick->MoveInput().y, 1, 1e-4f)
        << c.width << " x " << c.height << ": from (" << c.second.x << ", " << c.second.y << ")";
    h.TouchEnd(0);
    h.StepSeconds(1.5f);
  }
}

}  // namespace

namespace {

// A death mid-dash: the dash ends with the fish and the button is lit for the next life.
TEST_F(UIJoyStickTest, ADeathDuringADashLeavesTheDashButtonLit) {
  MakeJoystick();
  PlayerController& p = MakeStage();
  LandAndProtect();
  h.KeyPress(Key::Space);
  ASSERT_NEAR(dashButton->alpha(), 20.0f / 255.0f, 1e-6f);
  h.StepSeconds(0.1f);
  p.DeadInto({3, 0, 0}, 0.12f);
  h.StepSeconds(1.0f);
  EXPECT_FALSE(p.IsDashing);
  EXPECT_NEAR(dashButton->alpha(), 100.0f / 255.0f, 1e-6f);
}

}  // namespace
