// The player's steering: the swipe lead point, the joystick, keys and pads, the stage limits and
// the tilt.

#include <cmath>
#include <initializer_list>

#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "play/PlayerSteering.h"
#include "play/UIJoyStick.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/PointerTarget.h"
#include "platform/render/Camera.h"
#include "platform/ui/Focus.h"
#include "platform/ui/Ui.h"

namespace murkwell {

namespace playersteering {

float AngleToSigned(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  return a > 180.0f ? a - 360.0f : a;
}


// A screen point seen as a world point by the stage camera (at its near plane).
bool ScreenToWorld(Vector2 screen, Vector3& world) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
  return true;
}

// The primary touch (the mouse is touch 0) as this frame shows it.
const Touch* PrimaryTouch() {
  const auto& touches = Input::touches();
  return touches.empty() ? nullptr : &touches.front();
}
bool WentDown(const Touch* t) { return t && t->phase == TouchPhase::Began; }
bool WentUp(const Touch* t) {
  return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}

namespace {
constexpr float kPadDeadZone = 0.25f;
constexpr float kSnapHome = 0.02f;  // a stick value this short is at rest

float Held(std::initializer_list<Key> keys, GamepadButton pad) {
  for (Key k : keys)
    if (Input::GetKey(k)) return 1;
  return Input::GetButton(pad) ? 1.0f : 0.0f;
}

Vector2 DigitalDirection() {
  const float x = Held({Key::Right, Key::D}, GamepadButton::DPadRight) - Held({Key::Left, Key::A}, GamepadButton::DPadLeft);
  const float y = Held({Key::Up, Key::W}, GamepadButton::DPadUp) - Held({Key::Down, Key::S}, GamepadButton::DPadDown);
  return Vector2{x, y}.Normalized();
}

Vector2 StickDirection() {
  const Vector2 raw{Input::GetAxis(GamepadAxis::LeftX), Input::GetAxis(GamepadAxis::LeftY)};
  const float length = raw.Magnitude();
  if (length <= kPadDeadZone) return {};
  const float share = std::fmin((length - kPadDeadZone) / (1 - kPadDeadZone), 1.0f);
  return raw / length * share;
}
}  // namespace

Vector2 HeldDirection() {
  const Vector2 digital = DigitalDirection();
  return digital != Vector2{} ? digital : StickDirection();
}

bool DirectionIsDigital() { return DigitalDirection() != Vector2{}; }

Vector3 KeyStick::Update(float dt) {
  const Vector2 direction = HeldDirection();
  Vector2 target = direction;
  if (DirectionIsDigital()) {
    held_ += dt;
    target = direction * (kStartShare + (1 - kStartShare) * std::fmin(held_ / kRampSeconds, 1.0f));
  } else {
    held_ = 0;  // the stick's own push is the speed
  }
  const Vector2 now{value_.x, value_.y};
  Vector2 next = now + (target - now) * (1 - std::exp(-kEase * dt));
  if (target == Vector2{} && next.Magnitude() < kSnapHome) next = {};
  value_ = {next.x, next.y, 0};
  return value_;
}

}  // namespace playersteering

namespace {

using namespace playersteering;

// Steering.
constexpr float kTopTouchShare = 0.81f;     // touches above this share of the screen height are the HUD's
constexpr float kLeadGain = 7.0f;           // swipe: lead length per unit of finger travel
constexpr float kLeadStepCap = 3.0f;        // swipe: most the lead grows in one frame
constexpr float kTurnThreshold = 0.039f;    // swipe: finger travel that counts as a reversal
constexpr float kPullInCap = 6.0f;          // swipe: longest lead left after a reversal
constexpr float kSwipeSpeedFactor = 0.339f; // swipe: speed per unit of lead, times MoveSpeed
constexpr float kLeadSpeedCap = 3.0f;       // swipe: lead length beyond which speed stops growing
constexpr float kTiltPerInput = 5.0f;       // joystick: degrees of tilt per unit of vertical input
constexpr float kTiltLimit = 15.0f;
constexpr float kTiltKeep = 0.7f;           // the tilt eases 30 % back toward level every frame
constexpr float kDirectionEpsilon = 1e-5f;
constexpr double kKeyDoubleTap = 0.2;        // keys: a second Space this soon sucks (as taps)

}  // namespace

// --- steering -------------------------------------------------------------------------------------

void PlayerController::UpdateControl(murkwell::ControlType type) {
  ControlType = type;
  if (JoyStick) JoyStick->gameObject().SetActive(type == murkwell::ControlType::JoySticks);
}

void PlayerController::UpdateJoyStick() {
  HandleJoystick();
  if (_shoulUpdate) UpdateMovement();
}

void PlayerController::HandleJoystick() {
  if (!JoyStick || Input::touchCount() == 0) return;
  if (Ui::selectedObject() != &JoyStick->gameObject()) return;

  const Touch* touch = PrimaryTouch();
  if (WentDown(touch) && touch->position.y < kTopTouchShare * static_cast<float>(Screen::height())) {
    // The base jumps under the thumb.
    Transform& base = JoyStick->transform();
    Vector3 ui = Ui::ScreenToWorld(touch->position);
    Vector3 local = base.parent() ? base.parent()->InverseTransformPoint(ui) : ui;
    local.z = 0;
    base.SetLocalPosition(local);
    JoyStick->SetActive(true);
    _lastJoystickX = -transform().localScale().x;
    _isTouchedBegan = true;
  }
  if (WentUp(touch)) {
    JoyStick->SetActiveJoyStick(false);
    _isTouchedBegan = false;
  }
}

void PlayerController::UpdateMovement() {
  if (IsDashing || !JoyStick) return;
  Transform& t = transform();
  const Vector3 input = JoyStick->MoveInput();
  const float dt = Time::deltaTime();

  Tilt(input.y * kTiltPerInput);

  // Where the stick leads this frame, inside the inner limits.
  const float step = dt * MoveSpeed * _factorSpeed;
  const Vector3 position = t.position();
  Vector3 next = ClampToInnerLimits({position.x + input.x * step, position.y + input.y * step, 0});
  next.z = position.z + input.z * step;

  // The stick crossed to the other side: turn.
  if (input.x * _lastJoystickX < 0) {
    PlayTurnAnimation();
    FlipTheFish(input.x * _factorSpeed > 0 ? -1.0f : 1.0f);
  }

  // A knob at rest (or held exactly on the vertical axis) does not move the fish.
  if (std::fabs(input.x) > 1e-6f && !IsDashing) {
    _lastJoystickX = input.x;
    t.SetPosition(next);
  }
}

void PlayerController::UpdateKeySteering() {
  const Vector3 input = _keyStick.Update(Time::deltaTime());
  if (!_shoulUpdate || IsDashing || _isDead || input == Vector3{}) return;
  Transform& t = transform();

  // As the joystick steers, with one difference: straight up or down swims too (a key held on
  // its own is exactly on the vertical axis, where the knob would rest).
  Tilt(input.y * kTiltPerInput);
  const float step = Time::deltaTime() * MoveSpeed * _factorSpeed;
  const Vector3 position = t.position();
  Vector3 next = ClampToInnerLimits({position.x + input.x * step, position.y + input.y * step, 0});
  next.z = position.z;
  if (input.x * _lastJoystickX < 0) {
    PlayTurnAnimation();
    FlipTheFish(input.x * _factorSpeed > 0 ? -1.0f : 1.0f);
  }
  if (std::fabs(input.x) > 1e-6f) _lastJoystickX = input.x;
  t.SetPosition(next);
}

void PlayerController::UpdateKeyActions() {
  // A paused game ignores them, as it ignores taps; the menus have the keys then.
  if (!Approximately(Time::timeScale(), 1.0f)) return;
  const GameManager* manager = GameManager::Instance();
  if (_isDead || (manager && manager->IsGameEnd)) return;
  // While the fish swims, arrows and Space are its own, not the screens' focus ring's.
  FocusNavigator::HoldKeys();
  const bool space = Input::GetKeyDown(Key::Space);
  const double now = Time::unscaledTime();
  if (space || Input::GetKeyDown(Key::LeftShift) || Input::GetKeyDown(Key::RightShift) ||
      Input::GetButtonDown(GamepadButton::A))
    MakePlayerDash();
  // The second Space of a quick pair sucks, like the second tap of a double tap.
  const bool doubleSpace = space && _lastKeyDash >= 0 && now - _lastKeyDash <= kKeyDoubleTap;
  if (space) _lastKeyDash = doubleSpace ? -1 : now;  // a third press starts a new pair
  if (doubleSpace || Input::GetKeyDown(Key::E) || Input::GetButtonDown(GamepadButton::X)) CheckUseAbility();
}

void PlayerController::UpdateSwipeControl() {
  if (!_shoulUpdate) return;
  Transform& t = transform();
  const Touch* touch = PrimaryTouch();

  // Press: the lead point starts on the fish; the dash button goes to the other half.
  if (WentDown(touch) && !PointerTargets::IsTouchOnTarget(touch->fingerId) &&
      touch->position.y < kTopTouchShare * static_cast<float>(Screen::height())) {
    LastTouchPos = touch->position;
    _isTouchedBegan = true;
    _lastJoystickX = -t.localScale().x;
    _lastDirectionY = 1;
    DesiredPlayerPosition = t.position();
    if (JoyStick) JoyStick->AssignPositionButtonDash(touch->position.x <= static_cast<float>(Screen::width() / 2));
  }

  // Release.
  if (WentUp(touch) && !PointerTargets::IsTouchOnTarget(touch->fingerId)) {
    _isTouchedBegan = false;
    DesiredPlayerPosition = t.position();
  }

  float dy = 0;
  if (_isTouchedBegan && !IsDashing) {
    // The finger's travel since the last frame, in the world.
    const Vector2 current = touch ? touch->position : Vector2(LastTouchPos);
    Vector3 w0, w1;
    Vector3 delta;
    if (ScreenToWorld(Vector2(LastTouchPos), w0) && ScreenToWorld(current, w1)) delta = w1 - w0;
    const float travel = delta.Magnitude();
    const Vector3 along = travel > kDirectionEpsilon ? delta / travel : Vector3{};

    // The lead point runs ahead of the finger.
    DesiredPlayerPosition += along * std::fmin(kLeadGain * travel, kLeadStepCap);

    // A reversal pulls the lead point in toward the fish.
    auto pullIn = [this, &t] {
      const Vector3 position = t.position();
      const Vector3 toLead = DesiredPlayerPosition - position;
      DesiredPlayerPosition = position + toLead.Normalized() * std::fmin(0.5f * toLead.Magnitude(), kPullInCap);
    };
    if (delta.x * _lastJoystickX < 0 && travel > kTurnThreshold) {
      PlayTurnAnimation();
      FlipTheFish(delta.x * _factorSpeed > 0 ? -1.0f : 1.0f);
      pullIn();
      _lastJoystickX = delta.x;
    }
    if (delta.y * _lastDirectionY < 0 && travel > kTurnThreshold) {
      pullIn();
      _lastDirectionY = delta.y;
    }
    LastTouchPos = current;

    // Swim toward the lead point, faster the further ahead it is.
    const Vector3 position = t.position();
    const Vector3 toLead = DesiredPlayerPosition - position;
    const float reach = std::fmin(toLead.Magnitude(), kLeadSpeedCap);
    const Vector3 heading = toLead.Normalized();
    dy = toLead.y;
    const Vector3 step = heading * (reach * MoveSpeed * kSwipeSpeedFactor * Time::deltaTime() * _factorSpeed);
    Vector3 next = ClampToInnerLimits(position + step);
    next.z = position.z + step.z;
    t.SetPosition(next);
  }

  if (!IsDashing) Tilt(dy);
}

Vector3 PlayerController::GetMoveInput() const {
  if (_keyStick.active()) return _keyStick.value();
  if (ControlType == murkwell::ControlType::JoySticks) return JoyStick ? JoyStick->MoveInput() : Vector3{};
  return (DesiredPlayerPosition - transform().position()).Normalized();
}

void PlayerController::FlipTheFish(float value) {
  Transform& t = transform();
  Vector3 s = t.localScale();
  s.x = value * std::fabs(s.x);
  t.SetLocalScale(s);
}

void PlayerController::ManualFlip() {
  PlayTurnAnimation();
  Transform& t = transform();
  Vector3 s = t.localScale();
  s.x = -s.x;
  t.SetLocalScale(s);
}

Vector2 PlayerController::InnerLimitsX() const {
  const float h = SizeOffset.x * 0.5f * SizeOffsetFactor.x;
  return {LimitHorizontal.x + h, LimitHorizontal.y - h};
}

Vector2 PlayerController::InnerLimitsY() const {
  const float v = SizeOffset.y * 0.5f * SizeOffsetFactor.y;
  return {LimitVertical.x + v, LimitVertical.y - v};
}

Vector3 PlayerController::ClampToInnerLimits(Vector3 p) const {
  const Vector2 x = InnerLimitsX();
  const Vector2 y = InnerLimitsY();
  // Lower bound first, then the upper one (a box narrower than the fish ends at its upper edge).
  p.x = std::fmin(std::fmax(p.x, x.x), x.y);
  p.y = std::fmin(std::fmax(p.y, y.x), y.y);
  return p;
}

void PlayerController::Tilt(float push) {
  Transform& t = transform();
  const Vector3 e = t.localEulerAnglesRaw();
  const float side = t.localScale().x > 0 ? -1.0f : 1.0f;
  const float a = Clamp(AngleToSigned(e.z) + push * side, -kTiltLimit, kTiltLimit);
  t.SetLocalEulerAngles({e.x, e.y, a * kTiltKeep});
}

}  // namespace murkwell
