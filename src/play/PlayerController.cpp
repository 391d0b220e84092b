#include "play/PlayerController.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "creatures/FollowTarget.h"
#include "play/GameManager.h"
#include "play/PlayerInhaleController.h"
#include "play/UIJoyStick.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/PointerTarget.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Ui.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {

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

// The dash and the leap.
constexpr float kDashDuration = 0.39f;
constexpr float kDashRecover = 0.5f;
constexpr float kLeapDuration = 0.75f;
constexpr float kLeapRiseDuration = 0.225f;
constexpr float kLeapFallDuration = 0.525f;
constexpr float kLeapLineShare = 0.3f;      // a dash ending this share of the height above the surface leaps
constexpr const char* kSplashTemplate = "Prefaps/ParticleDashBackWater";

// Eating and growth.
constexpr float kNormalAt = 25.0f;
constexpr float kBigAt = 60.0f;
constexpr float kGrowDuration = 0.2f;
constexpr float kDoubleTapWindow = 0.2f;
constexpr float kAbilityReady = 0.5f;       // share of a full charge needed to suck
constexpr float kSuckSecondsPerCharge = 1.3f;
constexpr float kYummySeconds = 3.0f;
constexpr float kWhitePearl = 5.0f;
constexpr float kBlackPearl = 9.0f;

// Drop-in and death.
constexpr float kDropHeight = 15.0f;
constexpr float kDropDuration = 1.5f;
constexpr float kTutorialPause = 0.5f;
constexpr float kProtection = 0.9f;
constexpr float kDeathWaitFactor = 4.0f;
constexpr float kClearLayoutDelay = 1.0f;

float AngleToSigned(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  return a > 180.0f ? a - 360.0f : a;
}

SoundManager* Sound() { return SoundManager::Instance(); }
void PlaySound(const char* name) {
  if (auto* s = Sound()) s->PlaySound(name, false);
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

}  // namespace

MURKWELL_REGISTER_COMPONENT(PlayerController);

// --- start-up --------------------------------------------------------------------------------

void PlayerController::Start() {
  GameManager* manager = GameManager::Instance();

  // The joystick of the HUD: dimmed, with its dash button lit.
  JoyStick = FindObjectOfType<UIJoyStick>(true);
  if (JoyStick) {
    JoyStick->SetActiveJoyStick(false);
    JoyStick->SetActiveBtnDash(true);
  }

  // Stage limits.
  if (manager) {
    LimitHorizontal = manager->LimitHorizontal;
    LimitVertical = manager->GetLimitVerticalForFish();
  }

  UpdateControl(CommonDefine::Control());
  _shoulUpdate = false;
  _isDead = false;
  _isTouchedBegan = false;

  // Stage, frenzy.
  _currentStage = CommonDefine::GetCurrentStage();
  _timeCount = TimeUpdateText;
  _currentFrenzyTextLevel = 0;
  _canBonusFeedingFrenzy = true;
  _canBonusDoubleFrenzy = true;

  // Sprite, animator, size.
  _spriteRenderer = GetComponent<SpriteRenderer>();
  _animator = GetComponent<Animator>();
  if (_spriteRenderer) _startColor = _spriteRenderer->color();
  MeasureSizeOffset();

  Transform& t = transform();
  _lastJoystickX = -t.localScale().x;
  _nextSize = FishSize::Normal;
  _currentExperience = 0;
  _startupScale = t.localScale();

  if (_mermaid) _mermaid->SetActive(false);

  // The "yummy" bubble leaves the fish so it follows without turning with it.
  YummySprite.reset();
  ListYummyFishs.clear();
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& child = t.GetChild(i).gameObject();
    if (child.activeSelf() && child.GetComponent<FollowTarget>()) {
      YummySprite = child;
      break;
    }
  }
  if (YummySprite) {
    YummySprite->transform().SetParent(t.parent(), true);
    YummySprite->SetActive(false);
    Transform& bubble = YummySprite->transform();
    for (int i = 0; i < bubble.childCount(); ++i) ListYummyFishs.emplace_back(bubble.GetChild(i).gameObject());
  } else {
    Log::Warning("PlayerController: " + gameObject().name() + " has no bubble child with a FollowTarget");
  }

  PlayerAppear(true);

  // A stage may start the fish bigger; the next growth step is still the Normal one.
  if (_playerSize == FishSize::Normal) {
    t.SetLocalScale(_startupScale * _normalSize);
  } else if (_playerSize == FishSize::Big) {
    UpLevel(FishSize::Big);
    t.SetLocalScale(_startupScale * _bigSize);
  }

  PlayMoveAnimation();
  if (_ShieldObj) _ShieldObj->SetActive(false);

  if (ShouldDashOverWater) {
    if (GameObject* splash = Resources::Load(kSplashTemplate)) {
      GameObject& copy = Instantiate(*splash, t.parent());
      copy.SetActive(false);
      ParticleWaterBubbleAfterDash = copy;
    } else {
      Log::Warning(std::string("PlayerController: the splash template ") + kSplashTemplate + " is missing");
    }
  }
}

void PlayerController::OnEnable() {
  CommonDefine::UpdateControl().Add([this](murkwell::ControlType type) { UpdateControl(type); }, this);
}

void PlayerController::OnDisable() {
  CommonDefine::UpdateControl().RemoveOwner(this);
  Tweens::Kill(this);
}

// --- every frame -------------------------------------------------------------------------------

void PlayerController::Update() {
  const float dt = Time::deltaTime();

  // Steering by the current scheme.
  if (ControlType == murkwell::ControlType::Swipe) {
    UpdateSwipeControl();
  } else {
    UpdateJoyStick();
  }

  // The eating streak falls one level per 0.65 s without a bite.
  _timeCount -= dt;
  if (_timeCount <= 0) {
    _timeCount = TimeUpdateText;
    if (_currentFrenzyTextLevel >= 0) {
      _currentFrenzyTextLevel -= 1;
      UpdateFrenzyText(false);
    }
  }

  // Two presses within 0.2 s use the ability; a paused game ignores taps.
  if (WentDown(PrimaryTouch()) && Approximately(Time::timeScale(), 1.0f)) {
    if (IsTapping) {
      CheckUseAbility();
    } else {
      IsTapping = true;
      Invoke([this] { StopCheckDoubleTap(); }, kDoubleTapWindow);
    }
  }

  if (Input::GetKeyDown(Key::Space)) MakePlayerDash();

  // The ability charges while the suction area rests.
  if (CountAbilityTime < AbilityTime && !SuctionActive()) {
    CountAbilityTime += dt;
    if (GameManager* manager = GameManager::Instance()) manager->UpdateAbilityProcess(CountAbilityTime / AbilityTime);
  }
}

void PlayerController::StopCheckDoubleTap() { IsTapping = false; }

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

void PlayerController::MakePlayerDash() {
  if (IsDashing || _isDead) return;
  StartRoutine(FishDash());
}

Routine PlayerController::FishDash() {
  Transform& t = transform();
  if (JoyStick) JoyStick->SetActiveBtnDash(false);
  IsDashing = true;
  PlaySound(AudiosName::SE_PLAYERDASH);

  // Direction: the lead point or the stick; with no input, the way the fish faces.
  Vector3 d = ControlType == murkwell::ControlType::Swipe ? DesiredPlayerPosition - t.position()
              : JoyStick                                   ? JoyStick->MoveInput()
                                                           : Vector3{};
  if (d == Vector3{}) d = {-t.localScale().x, 0, 0};
  d = d.Normalized();

  float distance = 5.0f;
  if (_playerSize == FishSize::Normal) distance = 5.5f;
  if (_playerSize == FishSize::Big) distance = 6.0f;

  // The end point is worked out in the world (the limits are world values) and moved to in the
  // parent's space, which is the fish's start point.
  Transform* parent = t.parent();
  auto toLocal = [parent](Vector3 world) { return parent ? parent->InverseTransformPoint(world) : world; };
  const Vector2 innerX = InnerLimitsX();
  const Vector2 innerY = InnerLimitsY();
  const Vector3 from = t.position();
  Vector3 n = from + d * (distance * _factorSpeed);
  n.x = Clamp(n.x, innerX.x, innerX.y);
  n.y = std::fmax(n.y, innerY.x);

  if (!ShouldDashOverWater || n.y <= LimitVertical.y + SizeOffset.y * kLeapLineShare) {
    // A plain dash; without the leap it also stays under the surface.
    if (!ShouldDashOverWater) n.y = std::fmin(n.y, innerY.y);
    Tweens::LocalMove(t, toLocal(n), kDashDuration).SetEase(Ease::OutSine).SetTarget(this);
    co_await Wait(kDashDuration);
  } else {
    // A leap out of the water, back in at the surface line.
    n.x = Clamp(n.x, innerX.x, innerX.y);
    float angle = std::atan2(n.y - from.y, n.x - from.x) * 57.29578f;
    if (t.localScale().x > 0) angle += 180.0f;
    const float surface = LimitVertical.y - SizeOffset.y * 0.5f;
    const float power = n.y - surface;
    n.y = surface;
    Tweens::LocalJump(t, toLocal(n), power, 1, kLeapDuration).SetEase(Ease::Linear).SetTarget(this);

    const Vector3 euler = t.localEulerAngles();
    const Vector3 splashAt = toLocal({n.x, surface + 1, n.z});
    Tweens::CreateSequence()
        .Append(Tweens::LocalRotate(t, {euler.x, euler.y, angle}, kLeapRiseDuration, RotateMode::FastBeyond360)
                    .SetEase(Ease::OutSine))
        .Append(Tweens::LocalRotate(t, {euler.x, euler.y, 360.0f - angle}, kLeapFallDuration,
                                    RotateMode::FastBeyond360)
                    .SetEase(Ease::InSine))
        .AppendCallback([this, splashAt] {
          PlaySound(AudiosName::SE_JUMPTOWATER);
          if (ParticleWaterBubbleAfterDash) {
            ParticleWaterBubbleAfterDash->transform().SetLocalPosition(splashAt);
            ParticleWaterBubbleAfterDash->SetActive(true);
          }
          if (!_shoulUpdate) {
            Vector3 e = transform().localEulerAnglesRaw();
            transform().SetLocalEulerAngles({e.x, e.y, 0});
          }
        })
        .SetTarget(this);
    co_await Wait(kLeapDuration);
  }

  // Steering takes over one unit ahead in the dash direction; the button lights up a little later.
  IsDashing = false;
  DesiredPlayerPosition = t.position() + d;
  co_await Wait(kDashRecover);
  if (ParticleWaterBubbleAfterDash) ParticleWaterBubbleAfterDash->SetActive(false);
  if (JoyStick) JoyStick->SetActiveBtnDash(true);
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

// --- eating ------------------------------------------------------------------------------------------

void PlayerController::Eat() {
  PlayEatAnimation();
  if (_currentFrenzyTextLevel <= Max_Frenzy_Text - 1) {
    _timeCount = TimeUpdateText;
    _currentFrenzyTextLevel += 1;
    UpdateFrenzyText(true);
  }
}

void PlayerController::EataFish(FishSize fish) {
  Eat();
  EatFish(fish);
  AddExperience(GetExperienceByFish(fish));
}

float PlayerController::EataFishPendingExperience(FishSize fish) {
  Eat();
  EatFish(fish);
  return GetExperienceByFish(fish);
}

void PlayerController::EatPearl(bool isBlackPearl) {
  Eat();
  EataPearl();
  AddExperience((isBlackPearl ? kBlackPearl : kWhitePearl) * GetFactorExperienceByStage());
}

void PlayerController::EatStarFish() {
  Eat();
  EataStarFish();
}

void PlayerController::EatTimeItem() {
  Eat();
  EataTimeItem();
}

void PlayerController::EatTail() {
  CustomVibration::Do(EVibrationType::VibrateLight_Pop);
  PlaySound(AudiosName::SE_EAT_SMALL);
  if (GameManager* manager = GameManager::Instance()) manager->AddText("TAIL BITE!", Color(0, 1, 0, 1), 0.9f);
  Eat();
}

float PlayerController::GetExperienceByFish(FishSize fish) const {
  float base = 0;
  switch (fish) {
    case FishSize::Small: base = 1.0f; break;
    case FishSize::Normal: base = 2.0f; break;
    case FishSize::Big: base = 2.2f; break;
    case FishSize::Monster: base = 8.0f; break;
  }
  if (fish != _playerSize) base *= 0.5f;
  return base * GetFactorExperienceByStage();
}

float PlayerController::GetFactorExperienceByStage() const {
  if (_currentStage <= 8) return 1.0f;
  if (_currentStage <= 16) return 0.9f;
  if (_currentStage <= 20) return 0.85f;
  if (_currentStage <= 30) return 0.75f;
  if (_currentStage <= 36) return 0.7f;
  return 0.6f;
}

void PlayerController::AddExperience(float value) {
  GameManager* manager = GameManager::Instance();
  _currentExperience += value;
  if (manager) manager->UpdateGrownProcess(_currentExperience / _maximumExperience);

  // At most one growth step per call: a bite from 24 to 61 only reaches Normal.
  if (_shouldGrowUp) {
    if (_currentExperience >= kBigAt && _nextSize == FishSize::Big) {
      GrowTo(FishSize::Big, _bigSize, FishSize::Monster);
    } else if (_currentExperience >= kNormalAt && _nextSize == FishSize::Normal) {
      GrowTo(FishSize::Normal, _normalSize, FishSize::Big);
    }
  }

  if (_maximumExperience <= _currentExperience && manager) manager->GameClear();
}

void PlayerController::GrowTo(FishSize size, float multiplier, FishSize next) {
  Transform& t = transform();
  _playerSize = size;
  _nextSize = next;
  // The start scale takes the current facing, so growing doesn't turn the fish.
  _startupScale.x = std::fabs(_startupScale.x) * (t.localScale().x < 0 ? -1.0f : 1.0f);
  UpLevel(size);

  Tweens::Scale(t, _startupScale * multiplier, kGrowDuration).OnComplete([this] {
    // The scale tween overwrote any turn taken meanwhile: face the way the fish last swam (the
    // stick's side while the stick is held).
    Transform& self = transform();
    Vector3 s = self.localScale();
    s.x = _lastJoystickX * _factorSpeed > 0 ? -std::fabs(s.x) : std::fabs(s.x);
    self.SetLocalScale(s);
    MeasureSizeOffset();
  });
}

void PlayerController::UpLevel(FishSize nextSize) {
  Uplevel(nextSize);
  StopRoutine(_yummyRoutine);
  _yummyRoutine = StartRoutine(ShowYummySprite());
  PlaySound(AudiosName::SE_UPLEVEL);
  CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);
}

float PlayerController::GetOffsetScale() const {
  const float start = std::fabs(_startupScale.x);
  return start > 0 ? std::fabs(transform().localScale().x) / start : 1.0f;
}

void PlayerController::UpdateFrenzyText(bool isUpScore) {
  if (GameManager* manager = GameManager::Instance())
    manager->UpdateFrenzyText(_currentFrenzyTextLevel / 6, _currentFrenzyTextLevel);

  if (_currentFrenzyTextLevel == 6 && isUpScore && _canBonusFeedingFrenzy) {
    _canBonusFeedingFrenzy = false;
    _canBonusDoubleFrenzy = true;
    PlaySound(AudiosName::SE_MADNESSEATING);
    CustomVibration::Do(EVibrationType::VibrateLight_Pop);
  } else if (_currentFrenzyTextLevel == 11 && isUpScore && _canBonusDoubleFrenzy) {
    _canBonusDoubleFrenzy = false;
    _canBonusFeedingFrenzy = true;
    PlaySound(AudiosName::SE_MADNESSDOUBLE);
    CustomVibration::Do(EVibrationType::VibrateLight_Pop);
  } else if (_currentFrenzyTextLevel == 0) {
    _canBonusFeedingFrenzy = true;
    _canBonusDoubleFrenzy = true;
  }
}

Routine PlayerController::ShowYummySprite() {
  if (!YummySprite) co_return;
  YummySprite->SetActive(true);
  const int shown = ToInt(_playerSize);
  for (std::size_t i = 0; i < ListYummyFishs.size(); ++i)
    if (ListYummyFishs[i]) ListYummyFishs[i]->SetActive(static_cast<int>(i) == shown);
  co_await Wait(kYummySeconds);
  if (YummySprite) YummySprite->SetActive(false);
}

// --- the suction ability --------------------------------------------------------------------------

bool PlayerController::SuctionActive() const { return PlayerInHale && PlayerInHale->gameObject().activeSelf(); }

void PlayerController::CheckUseAbility() {
  if (CanSuck()) _inhaleRoutine = StartRoutine(ActiveInhale());
}

bool PlayerController::CanSuck() {
  if (_isDead || SuctionActive()) return false;
  GameManager* manager = GameManager::Instance();
  if (_playerIndex == 1) {
    if (manager) manager->AddText("Can't use Ability", Color(1, 0, 0, 1), 0.75f);
    return false;
  }
  if (CountAbilityTime / AbilityTime < kAbilityReady) {
    if (manager) manager->AddText("Not enough power", Color(1, 235.0f / 255.0f, 4.0f / 255.0f, 1), 0.75f);
    return false;
  }
  return true;
}

Routine PlayerController::ActiveInhale() {
  PlaySound(AudiosName::SE_SUCKSOUND);
  PlaySuckAnimation();
  if (PlayerInHale) PlayerInHale->gameObject().SetActive(true);

  // The charge drains linearly: a full bar sucks for 1.3 s.
  const float charge = CountAbilityTime;
  Tweens::To([this] { return CountAbilityTime; }, [this](float v) { CountAbilityTime = v; }, 0.0f,
             charge / AbilityTime * kSuckSecondsPerCharge)
      .SetEase(Ease::Linear)
      .SetTarget(this);
  while (CountAbilityTime > 0) {
    if (GameManager* manager = GameManager::Instance()) manager->UpdateAbilityProcess(CountAbilityTime / AbilityTime);
    co_await NextFrame();
  }

  if (PlayerInHale) PlayerInHale->gameObject().SetActive(false);
  char suck[16];
  std::snprintf(suck, sizeof suck, "Suck_%02d", _playerIndex);
  if (_animator && _animator->currentStateName() == suck) PlayMoveAnimation();
}

// --- animations ----------------------------------------------------------------------------------------

void PlayerController::PlayState(const char* prefix) {
  if (!_animator) return;
  char state[32];
  std::snprintf(state, sizeof state, "%s_%02d", prefix, _playerIndex);
  _animator->Play(state);
}

void PlayerController::PlayMoveAnimation() { PlayState("Move"); }
void PlayerController::PlayTurnAnimation() { PlayState("Turn"); }
void PlayerController::PlayEatAnimation() {
  if (!SuctionActive()) PlayState("Eat");
}
void PlayerController::PlaySuckAnimation() { PlayState("Suck"); }

// --- drop-in, death, revive, clear ------------------------------------------------------------------

void PlayerController::SetAllColliders(bool enabled) {
  for (Collider2D* c : gameObject().GetComponentsInChildren<Collider2D>(true)) c->SetEnabled(enabled);
}

void PlayerController::SetBodyCollider(bool enabled) {
  for (Collider2D* c : gameObject().GetComponents<Collider2D>()) c->SetEnabled(enabled);
}

void PlayerController::MeasureSizeOffset() {
  if (_spriteRenderer) SizeOffset = _spriteRenderer->bounds().size();
}

void PlayerController::PlayerAppear(bool checkShowTutorial) {
  if (PlayerInHale) PlayerInHale->gameObject().SetActive(false);
  PlayMoveAnimation();
  SetAllColliders(false);

  Transform& t = transform();
  t.SetLocalPosition({0, kDropHeight, 0});
  PlaySound(AudiosName::SE_JUMPTOWATER);

  Sequence drop = Tweens::CreateSequence();
  if (checkShowTutorial) drop.AppendInterval(kTutorialPause);
  drop.Append(Tweens::LocalMove(t, {0, 0, 0}, kDropDuration).SetEase(Ease::OutBack))
      .AppendCallback([this, checkShowTutorial] {
        // Landed: play starts; the mouth works at once, the body only after the protection.
        GameManager* manager = GameManager::Instance();
        if (manager) manager->IsPlayingGame = true;
        if (checkShowTutorial && manager) manager->CheckShowTutorial();
        DesiredPlayerPosition = transform().position();
        _shoulUpdate = true;
        _isDead = false;
        if (_spriteRenderer) _spriteRenderer->SetEnabled(true);
        StopRoutine(_yummyRoutine);
        _yummyRoutine = StartRoutine(ShowYummySprite());
        PlayerDidAppear();
        SetAllColliders(true);
        SetBodyCollider(false);
      })
      .AppendInterval(kProtection)
      .AppendCallback([this] { SetBodyCollider(true); })
      // Tied to the object rather than the component: it outlives a disable, not a destroy.
      .SetTarget(&gameObject());
}

void PlayerController::DeadInto(Vector3 position, float duration) {
  PlayerLive -= 1;
  if (PlayerLive > 0) {
    // The shield took the hit.
    if (_ShieldObj) _ShieldObj->SetActive(false);
    return;
  }
  if (_isDead) return;

  _isDead = true;
  _isTouchedBegan = false;
  PlayerDead();
  Tweens::Kill(this);
  CustomVibration::Vibrate();

  // Stun particles, the ink cloud copy and the like go with the fish.
  Transform& t = transform();
  for (int i = t.childCount() - 1; i >= 0; --i) {
    GameObject& child = t.GetChild(i).gameObject();
    if (child.name().find("Particle") != std::string::npos) Destroy(child);
  }

  // Swallowed into `position`; the play ends after four times the swallow.
  Tweens::CreateSequence()
      .Insert(0, Tweens::Scale(t, 0.0f, duration))
      .Insert(0, Tweens::Move(t, position, duration))
      .InsertCallback(kDeathWaitFactor * duration,
                      [this] {
                        gameObject().SetActive(false);
                        if (GameManager* manager = GameManager::Instance()) manager->GameOver();
                      })
      .SetTarget(&gameObject());

  if (JoyStick) JoyStick->ReleaseJoystickTouch();
  if (_poisionObj && _poisionObj->parent()) _poisionObj->parent()->gameObject().SetActive(false);
  if (YummySprite) YummySprite->SetActive(false);
  StopRoutine(_speedUp);
}

void PlayerController::Revive() {
  CustomVibration::Do(EVibrationType::VibrateLight_Pop);

  // Back to the start of the current growth step; the size stays.
  if (_currentExperience < kNormalAt) {
    _currentExperience = 0;
  } else if (_currentExperience < kBigAt) {
    _currentExperience = kNormalAt;
  } else {
    _currentExperience = kBigAt;
  }
  if (GameManager* manager = GameManager::Instance())
    manager->UpdateGrownProcess(_currentExperience / _maximumExperience);

  gameObject().SetActive(true);
  if (JoyStick) {
    JoyStick->gameObject().SetActive(ControlType == murkwell::ControlType::JoySticks);
    JoyStick->SetActiveJoyStick(false);
  }

  float multiplier = 1;
  if (_playerSize == FishSize::Big) multiplier = _bigSize;
  if (_playerSize == FishSize::Normal) multiplier = _normalSize;
  transform().SetLocalScale(_startupScale * multiplier);
  if (_spriteRenderer) _spriteRenderer->SetColor(_startColor);

  StopRoutine(_getPoision);
  _getPoision.Reset();
  if (_poisionObj && _poisionObj->parent()) _poisionObj->parent()->gameObject().SetActive(false);
  _factorSpeed = 1;

  PlayerAppear(false);
}

void PlayerController::Clear() {
  _shoulUpdate = false;
  SetAllColliders(false);
  Vector3 e = transform().localEulerAnglesRaw();
  transform().SetLocalEulerAngles({e.x, e.y, 0});
}

bool PlayerController::ShowMermaid() {
  if (_mermaid) {
    _mermaid->SetActive(true);
    return true;
  }
  _shoulUpdate = false;
  Tweens::CreateSequence()
      .AppendInterval(kClearLayoutDelay)
      .AppendCallback([] {
        if (GameManager* manager = GameManager::Instance()) manager->ShowGameClearLayout();
      })
      .SetTarget(this);
  return false;
}

// --- authored fields ---------------------------------------------------------------------------------

void PlayerController::DeclareFields(FieldVisitor& f) {
  f.Field("PlayerInHale", PlayerInHale);
  f.Field("MoveSpeed", MoveSpeed, Limits::AtLeast(0));
  f.Field("_MaxSpeedItemFactor", _MaxSpeedItemFactor);
  f.Field("_playerIndex", _playerIndex);
  f.Field("_playerSize", _playerSize);
  f.Field("_maximumExperience", _maximumExperience, Limits::Above(0));
  f.Field("_normalSize", _normalSize, Limits::Above(0));
  f.Field("_bigSize", _bigSize, Limits::Above(0));
  f.Field("_shouldGrowUp", _shouldGrowUp);
  f.Field("ShouldDashOverWater", ShouldDashOverWater);
  f.Field("_mermaid", _mermaid);
  f.Field("PlayerLive", PlayerLive);
  f.Field("_ShieldObj", _ShieldObj);
  f.Field("InkObj", InkObj);
  f.Field("SizeOffsetFactor", SizeOffsetFactor);
  f.Field("_poisionObj", _poisionObj);
}

}  // namespace murkwell
