// The player fish steered by keys and by a pad: a stage played to its clear with nothing else,
// the feel of held keys (a slow start, full speed after a short hold, the glide home), the pad's
// dead zone, and the keys and buttons that dash and suck.
#include <cmath>
#include <functional>

#include "play/PlayerTest.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

class PlayerKeysTest : public PlayerStage {
 protected:
  // The nearest fish still in the stage, or nullptr.
  Fish* NearestFish(Vector3 from) {
    Fish* best = nullptr;
    float bestDistance = 1e9f;
    for (Fish* fish : FindObjectsOfType<Fish>()) {
      const float d = Vector3::Distance(fish->transform().position(), from);
      if (d < bestDistance) bestDistance = d, best = fish;
    }
    return best;
  }

  // Plays until the stage ends, `steer` turning the way to the nearest fish into held input.
  bool PlayToTheEnd(const std::function<void(Vector2)>& steer) {
    return h.StepUntil([&] {
      if (manager->IsGameEnd) return true;
      Fish* target = NearestFish(player->transform().position());
      Vector2 way;
      if (target) {
        const Vector3 d = target->transform().position() - player->transform().position();
        way = {std::fabs(d.x) > 0.2f ? (d.x > 0 ? 1.0f : -1.0f) : 0.0f, std::fabs(d.y) > 0.2f ? (d.y > 0 ? 1.0f : -1.0f) : 0.0f};
      }
      steer(way);
      return false;
    }, 60);
  }

  // Five small fish, one experience each on this stage: eating them all clears it.
  void FishAround() {
    const Vector3 spots[] = {{6, 3, 0}, {-7, -3, 0}, {8, -4, 0}, {-5, 4, 0}, {0, -4, 0}};
    int n = 0;
    for (Vector3 at : spots) MakeFish("Food" + std::to_string(n++), FishSize::Small, at);
  }

  PlayerController* player = nullptr;
};

// Holds one key of a pair and lets go of the other, as a player's fingers would.
void HoldPair(Harness& h, float way, Key negative, Key positive) {
  if (way > 0) h.KeyDown(positive), h.KeyUp(negative);
  else if (way < 0) h.KeyDown(negative), h.KeyUp(positive);
  else h.KeyUp(negative), h.KeyUp(positive);
}

TEST_F(PlayerKeysTest, TheKeyboardAloneClearsAStage) {
  player = &MakeStage({.maximumExperience = 5});
  FishAround();
  LandAndProtect();
  ASSERT_TRUE(player->_shoulUpdate);
  const int fishAtStart = static_cast<int>(FindObjectsOfType<Fish>().size());

  // Arrows one way, WASD the other, to show both steer.
  ASSERT_TRUE(PlayToTheEnd([&](Vector2 way) {
    const bool wasd = h.engine().time().frameCount % 120 < 60;
    HoldPair(h, wasd ? way.x : 0, Key::A, Key::D);
    HoldPair(h, wasd ? way.y : 0, Key::S, Key::W);
    HoldPair(h, wasd ? 0 : way.x, Key::Left, Key::Right);
    HoldPair(h, wasd ? 0 : way.y, Key::Down, Key::Up);
  })) << "the stage never ended";
  EXPECT_TRUE(manager->IsGameEnd);
  EXPECT_GE(player->_currentExperience, 5.0f) << "cleared by eating";
  EXPECT_LT(static_cast<int>(FindObjectsOfType<Fish>().size()), fishAtStart);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PlayerKeysTest, APadAloneClearsAStage) {
  player = &MakeStage({.maximumExperience = 5, .control = ControlType::JoySticks});
  FishAround();
  LandAndProtect();
  ASSERT_TRUE(PlayToTheEnd([&](Vector2 way) {
    // The stick for the long way, the d-pad when the fish is nearly above or below.
    if (way.x != 0) {
      h.PadButtonUp(GamepadButton::DPadUp), h.PadButtonUp(GamepadButton::DPadDown);
      h.PadAxis(GamepadAxis::LeftX, way.x * 0.9f);
      h.PadAxis(GamepadAxis::LeftY, way.y * 0.9f);
    } else {
      h.PadAxis(GamepadAxis::LeftX, 0);
      h.PadAxis(GamepadAxis::LeftY, 0);
      h.PadButtonDown(way.y > 0 ? GamepadButton::DPadUp : GamepadButton::DPadDown);
      h.PadButtonUp(way.y > 0 ? GamepadButton::DPadDown : GamepadButton::DPadUp);
    }
  })) << "the stage never ended";
  EXPECT_GE(player->_currentExperience, 5.0f);
}

TEST_F(PlayerKeysTest, HeldKeysStartSlowReachFullSpeedAndGlideHome) {
  player = &MakeStage();
  LandAndProtect();
  Transform& t = player->transform();
  t.SetPosition({-8, 0, 0});

  h.KeyDown(Key::Right);
  h.Step(2);
  const float early = (t.position().x + 8) / (2 * kFrame);
  h.StepSeconds(1.0f);
  const float x0 = t.position().x;
  h.Step(6);
  const float full = (t.position().x - x0) / (6 * kFrame);
  EXPECT_LT(early, 0.5f * full) << "a key starts at a slow swim";
  EXPECT_NEAR(full, 9.0f, 0.2f) << "and reaches the joystick's top speed";
  EXPECT_LT(FacingSign(*player), 0) << "facing right";

  // Let go: the fish glides on a little, then rests.
  h.KeyUp(Key::Right);
  h.Step();
  const float released = t.position().x;
  h.StepSeconds(1.0f);
  EXPECT_GT(t.position().x, released + 0.1f);
  const float rest = t.position().x;
  h.Step(10);
  EXPECT_FLOAT_EQ(t.position().x, rest);

  // Up alone swims straight up; a diagonal is no faster than a straight line.
  h.KeyDown(Key::Up);
  h.StepSeconds(1.0f);
  EXPECT_GT(t.position().y, 3.0f);
  EXPECT_NEAR(t.position().x, rest, 1e-4f);
  h.KeyUp(Key::Up);
  h.StepSeconds(1.0f);
  t.SetPosition({-8, -4, 0});
  h.KeyDown(Key::Right);
  h.KeyDown(Key::Up);
  h.StepSeconds(1.0f);
  const Vector3 a = t.position();
  h.Step(6);
  const float diagonal = Vector3::Distance(t.position(), a) / (6 * kFrame);
  EXPECT_NEAR(diagonal, 9.0f, 0.2f);
  EXPECT_NEAR(t.position().x - a.x, t.position().y - a.y, 1e-3f);

  // Turning back eases through: the fish turns, and never jumps.
  h.KeyUp(Key::Up);
  h.KeyUp(Key::Right);
  h.KeyDown(Key::Left);
  float lastX = t.position().x;
  float largestStep = 0;
  for (int i = 0; i < 60; ++i) {
    h.Step();
    largestStep = std::fmax(largestStep, std::fabs(t.position().x - lastX));
    lastX = t.position().x;
  }
  EXPECT_GT(FacingSign(*player), 0) << "facing left";
  EXPECT_LE(largestStep, 9.0f * kFrame + 1e-4f);
}

TEST_F(PlayerKeysTest, AStickInsideItsDeadZoneSteersNothing) {
  player = &MakeStage({.control = ControlType::JoySticks});
  LandAndProtect();
  const Vector3 start = player->transform().position();
  h.PadAxis(GamepadAxis::LeftX, 0.2f);
  h.PadAxis(GamepadAxis::LeftY, -0.1f);
  h.StepSeconds(1.0f);
  EXPECT_EQ(player->transform().position(), start);
  h.PadAxis(GamepadAxis::LeftX, 0.6f);
  h.StepSeconds(1.0f);
  EXPECT_GT(player->transform().position().x, start.x + 1.0f);
  EXPECT_LT(player->transform().position().x, start.x + 9.0f * 0.6f) << "a half push is a slower swim";
}

TEST_F(PlayerKeysTest, DashAndSuckKeysAndButtons) {
  player = &MakeStage();
  LandAndProtect();
  h.StepSeconds(3.0f);  // enough charge to suck

  const struct {
    const char* what;
    std::function<void()> press;
  } dashes[] = {{"Space", [&] { h.KeyPress(Key::Space); }},
                {"Shift", [&] { h.KeyPress(Key::LeftShift); }},
                {"pad A", [&] { h.PadPress(GamepadButton::A); }}};
  for (const auto& d : dashes) {
    d.press();
    EXPECT_TRUE(player->IsDashing) << d.what;
    EXPECT_FALSE(player->PlayerInHale->gameObject().activeSelf()) << d.what << ": one press only dashes";
    h.StepSeconds(1.0f);
  }

  const struct {
    const char* what;
    std::function<void()> press;
  } sucks[] = {{"Space twice", [&] { h.KeyPress(Key::Space); h.Step(3); h.KeyPress(Key::Space); }},
               {"E", [&] { h.KeyPress(Key::E); }},
               {"pad X", [&] { h.PadPress(GamepadButton::X); }}};
  for (const auto& s : sucks) {
    player->CountAbilityTime = PlayerController::AbilityTime;
    s.press();
    EXPECT_TRUE(player->PlayerInHale->gameObject().activeSelf()) << s.what;
    ASSERT_TRUE(h.StepUntil([&] { return !player->PlayerInHale->gameObject().activeSelf(); }, 10)) << s.what;
    h.StepSeconds(0.5f);
  }

  // Two Space presses far apart are two dashes, no suck.
  player->CountAbilityTime = PlayerController::AbilityTime;
  h.KeyPress(Key::Space);
  h.StepSeconds(1.0f);
  h.KeyPress(Key::Space);
  EXPECT_FALSE(player->PlayerInHale->gameObject().activeSelf());
}

}  // namespace
