/*
 * Runs the player's fish from its drop into the stage to its death, revive or clear. Start
 * measures the fish and calls PlayerAppear, whose landing callback switches play on; Update then
 * steers, lets the eating streak decay and charges the suction. Bites feed the streak, and those
 * worth experience lead to AddExperience, which grows the fish or clears the stage. DeadInto ends
 * in GameOver, and Revive goes back through PlayerAppear. Update raises CountAbilityTime while
 * ActiveInhale drains it, so the two must not run together. Tweens tied to the component end when
 * it is disabled; the drop and death sequences are tied to the object.
 */
#include "play/PlayerController.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "creatures/FollowTarget.h"
#include "play/GameManager.h"
#include "play/LightController.h"
#include "play/PlayerInhaleController.h"
#include "play/PlayerSteering.h"
#include "play/PlayerTables.h"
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

using playersteering::PrimaryTouch;
using playersteering::WentDown;

// The splash after a leap (the dash itself is in PlayerDash.cpp).
constexpr const char* kSplashTemplate = "Prefaps/ParticleDashBackWater";

// Eating and growth (the experience numbers are in PlayerTables.h).
using playertables::kBigAt;
using playertables::kNormalAt;
constexpr float kGrowDuration = 0.2f;
constexpr float kDoubleTapWindow = 0.2f;
constexpr float kAbilityReady = 0.5f;       // share of a full charge needed to suck
// At the smallest share that CanSuck accepts, 0.5, a suck lasts 0.65 s.
constexpr float kSuckSecondsPerCharge = 1.3f;
constexpr float kYummySeconds = 3.0f;

// Drop-in and death.
constexpr float kDropHeight = 15.0f;
constexpr float kDropDuration = 1.5f;
constexpr float kTutorialPause = 0.5f;
constexpr float kProtection = 0.9f;
constexpr float kDeathWaitFactor = 4.0f;
constexpr float kClearLayoutDelay = 1.0f;

SoundManager* Sound() { return SoundManager::Instance(); }
void PlaySound(const char* name) {
  if (auto* s = Sound()) s->PlaySound(name, false);
}

}  // namespace

MURKWELL_REGISTER_COMPONENT(PlayerController);

// --- start-up --------------------------------------------------------------------------------

void PlayerController::Start() {
  GameManager* manager = GameManager::Instance();

  // The joystick of the HUD: dimmed, with its dash button lit.
  JoyStick = FindObjectOfType<UIJoyStick>(true);
  // OnEnable makes the same call, but it returns early there until JoyStick has been found here.
  // The later calls from OnEnable are needed as well, because OnDisable removes the listener.
  ListenToDashButton();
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
  // Facing and stick have opposite signs: a positive stick x goes with a negative scale x. A fish
  // authored with scale x 1 is seeded with -1, so GrowTo keeps its facing even if the stick was
  // never moved.
  _lastJoystickX = -t.localScale().x;
  _nextSize = FishSize::Normal;
  _currentExperience = 0;
  // Taken before any growth is applied, since every later size is this scale times a multiplier.
  // Read after the fish had been enlarged, it would make the growth count twice.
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
    // Child order matters: ShowYummySprite shows the child whose index equals the number of the
    // current FishSize and hides the others.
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
      // The copy becomes a sibling of the fish, so it doesn't turn or scale with it, and the sweep
      // in DeadInto, which destroys children with "Particle" in their name, doesn't reach it. It
      // stays hidden until it is needed.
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
  ListenToDashButton();
}

void PlayerController::OnDisable() {
  CommonDefine::UpdateControl().RemoveOwner(this);
  if (JoyStick) JoyStick->DashTouched.RemoveOwner(this);
  Tweens::Kill(this);
}

// --- every frame -------------------------------------------------------------------------------

void PlayerController::Update() {
  const float dt = Time::deltaTime();

  // Steering by the current scheme; keys and pads steer in both.
  if (ControlType == murkwell::ControlType::Swipe) {
    UpdateSwipeControl();
  } else {
    UpdateJoyStick();
  }
  UpdateKeySteering();

  // The eating streak falls one level per 0.65 s without a bite.
  _timeCount -= dt;
  if (_timeCount <= 0) {
    _timeCount = TimeUpdateText;
    // The level comes to rest at -1, not at 0, so after a long pause the first bite only brings it
    // back to 0. Once at -1, the timer still restarts but nothing more is reported.
    if (_currentFrenzyTextLevel >= 0) {
      _currentFrenzyTextLevel -= 1;
      UpdateFrenzyText(false);
    }
  }

  // Two presses within 0.2 s use the ability; a paused game ignores taps.
  if (WentDown(PrimaryTouch()) && Approximately(Time::timeScale(), 1.0f)) {
    // The window runs from the first press and isn't extended by later ones. Presses at 0 s and
    // 0.15 s use the ability; one at 0 s and the next at 0.25 s only open two separate windows.
    if (IsTapping) {
      CheckUseAbility();
    } else {
      IsTapping = true;
      Invoke([this] { StopCheckDoubleTap(); }, kDoubleTapWindow);
    }
  }

  UpdateKeyActions();

  // The ability charges while the suction area rests.
  if (CountAbilityTime < AbilityTime && !SuctionActive()) {
    CountAbilityTime += dt;
    if (GameManager* manager = GameManager::Instance()) manager->UpdateAbilityProcess(CountAbilityTime / AbilityTime);
  }
}

void PlayerController::StopCheckDoubleTap() { IsTapping = false; }

void PlayerController::ListenToDashButton() {
  if (!JoyStick) return;
  JoyStick->DashTouched.RemoveOwner(this);  // never twice
  JoyStick->DashTouched.Add([this] { MakePlayerDash(); }, this);
}

// --- eating ------------------------------------------------------------------------------------------

void PlayerController::Eat() {
  PlayEatAnimation();
  // At Max_Frenzy_Text a bite changes neither the level nor the timer. The period already running
  // goes on, the level drops by one at its end, and the next bite can raise it again.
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

// The bite counts at once, but growth and a possible clear wait until the caller hands the
// returned amount to AddExperience. The amount is worked out for the size the fish has at the
// bite, even if it grows before the amount is added.
float PlayerController::EataFishPendingExperience(FishSize fish) {
  Eat();
  EatFish(fish);
  return GetExperienceByFish(fish);
}

void PlayerController::EatPearl(bool isBlackPearl) {
  Eat();
  EataPearl();
  AddExperience(playertables::PearlExperience(isBlackPearl, _currentStage));
}

void PlayerController::EatStarFish() {
  Eat();
  EataStarFish();
}

void PlayerController::EatTimeItem() {
  Eat();
  EataTimeItem();
}

// A tail bite feeds the streak only. No experience is added, so it can neither grow the fish nor
// clear the stage.
void PlayerController::EatTail() {
  CustomVibration::Do(EVibrationType::VibrateLight_Pop);
  PlaySound(AudiosName::SE_EAT_SMALL);
  if (GameManager* manager = GameManager::Instance()) manager->AddText("TAIL BITE!", Color(0, 1, 0, 1), 0.9f);
  Eat();
}

float PlayerController::GetExperienceByFish(FishSize fish) const {
  return playertables::FishExperience(fish, _playerSize, _currentStage);
}

float PlayerController::GetFactorExperienceByStage() const { return playertables::ExperienceFactor(_currentStage); }

void PlayerController::AddExperience(float value) {
  GameManager* manager = GameManager::Instance();
  _currentExperience += value;
  if (manager) manager->UpdateGrownProcess(_currentExperience / _maximumExperience);

  // At most one growth step per call: a bite from 24 to 61 only reaches Normal.
  if (_shouldGrowUp) {
    // _nextSize lets each step happen once. After Normal it is Big, so a total already past kBigAt
    // takes that step on the next call; after Big it is Monster, which matches neither branch.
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
  // Set before UpLevel, because the bubble routine started there picks its picture by _playerSize.
  _playerSize = size;
  _nextSize = next;
  // The start scale takes the current facing, so growing doesn't turn the fish.
  _startupScale.x = std::fabs(_startupScale.x) * (t.localScale().x < 0 ? -1.0f : 1.0f);
  UpLevel(size);

  // Tied to the player, so a death kills it with the rest of the player's tweens.
  Tweens::Scale(t, _startupScale * multiplier, kGrowDuration).SetTarget(this).OnComplete([this] {
    // The scale tween overwrote any turn taken meanwhile: face the way the fish last swam (the
    // stick's side while the stick is held).
    Transform& self = transform();
    Vector3 s = self.localScale();
    // With _lastJoystickX at 0.7 and _factorSpeed at 1 the product is positive, so x turns
    // negative. A negative _factorSpeed reverses the choice, and a product of 0 gives a positive
    // x.
    s.x = _lastJoystickX * _factorSpeed > 0 ? -std::fabs(s.x) : std::fabs(s.x);
    self.SetLocalScale(s);
    // Measured only now because the sprite's bounds follow the scale; during the tween they would
    // give a size between the old and the new one.
    MeasureSizeOffset();
  });
}

void PlayerController::UpLevel(FishSize nextSize) {
  Uplevel(nextSize);
  // Without this stop, a routine started 2 s earlier would hide the new bubble after 1 s instead
  // of 3 s.
  StopRoutine(_yummyRoutine);
  _yummyRoutine = StartRoutine(ShowYummySprite());
  PlaySound(AudiosName::SE_UPLEVEL);
  CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);
}

// Gives the current size as a multiple of the start size, whichever way the fish faces: a start x
// of -0.5 and a current x of 0.75 give 1.5. A start x of 0 gives 1 rather than a division by zero.
float PlayerController::GetOffsetScale() const {
  const float start = std::fabs(_startupScale.x);
  return start > 0 ? std::fabs(transform().localScale().x) / start : 1.0f;
}

void PlayerController::UpdateFrenzyText(bool isUpScore) {
  // Integer division makes the first argument 0 for levels up to 5, -1 included, and 1 for levels
  // 6 to 11.
  if (GameManager* manager = GameManager::Instance())
    manager->UpdateFrenzyText(_currentFrenzyTextLevel / 6, _currentFrenzyTextLevel);

  // The two flags make the sounds take turns. After level 6 has played, falling to 5 and climbing
  // back to 6 stays silent until level 11 has played or the streak has been at 0. isUpScore keeps
  // a falling streak, say from 7 to 6, from setting off a sound.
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

// Not a plain query: two of the refusals put a text on screen, so call it only for a real attempt
// to use the ability. A dead fish or a suck already running is refused without a text.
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
  // Switching the area on is also what marks the suck as running: SuctionActive turns true, which
  // stops the charging in Update, refuses a second suck and keeps bites from replacing the suck
  // animation.
  if (PlayerInHale) PlayerInHale->gameObject().SetActive(true);

  // The charge drains linearly: a full bar sucks for 1.3 s.
  const float charge = CountAbilityTime;
  Tweens::To([this] { return CountAbilityTime; }, [this](float v) { CountAbilityTime = v; }, 0.0f,
             charge / AbilityTime * kSuckSecondsPerCharge)
      .SetEase(Ease::Linear)
      .SetTarget(this);
  // The loop relies on the tween to bring the value to 0. If the tween is killed midway, the value
  // stays above 0 and the loop goes on waiting, which is why DeadInto also calls EndDashAndSuction
  // to stop this routine.
  while (CountAbilityTime > 0) {
    if (GameManager* manager = GameManager::Instance()) manager->UpdateAbilityProcess(CountAbilityTime / AbilityTime);
    co_await NextFrame();
  }

  if (PlayerInHale) PlayerInHale->gameObject().SetActive(false);
  char suck[16];
  std::snprintf(suck, sizeof suck, "Suck_%02d", _playerIndex);
  // Goes back to swimming only if the suck state is still showing, so another animation started
  // meanwhile isn't cut off.
  if (_animator && _animator->currentStateName() == suck) PlayMoveAnimation();
}

// --- animations ----------------------------------------------------------------------------------------

void PlayerController::PlayState(const char* prefix) {
  if (!_animator) return;
  char state[32];
  // The index is padded to two digits: "Move" with index 3 plays "Move_03", so the animator's
  // states have to be named that way.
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
  // Passing true takes in colliders on inactive children too, such as those of a suction area that
  // is switched off. SetBodyCollider touches only those on the fish's own object.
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

  // With the tutorial pause the fish lands after 2 s and its body can be hit after 2.9 s; on a
  // revive, which has no pause, these are 1.5 s and 2.4 s.
  Sequence drop = Tweens::CreateSequence();
  if (checkShowTutorial) drop.AppendInterval(kTutorialPause);
  drop.Append(Tweens::LocalMove(t, {0, 0, 0}, kDropDuration).SetEase(Ease::OutBack))
      .AppendCallback([this, checkShowTutorial] {
        // Landed: play starts; the mouth works at once, the body only after the protection.
        GameManager* manager = GameManager::Instance();
        if (manager) manager->IsPlayingGame = true;
        if (checkShowTutorial && manager) manager->CheckShowTutorial();
        // Taken after the move has ended and before _shoulUpdate is set, so the wanted position is
        // the landing point and not one left from before the drop.
        DesiredPlayerPosition = transform().position();
        _shoulUpdate = true;
        _isDead = false;
        if (_spriteRenderer) _spriteRenderer->SetEnabled(true);
        StopRoutine(_yummyRoutine);
        _yummyRoutine = StartRoutine(ShowYummySprite());
        PlayerDidAppear();
        // The order matters: the first call also enables the body's colliders, so the second must
        // come after it to switch them off again. Swapped, the fish would land without its
        // protection.
        SetAllColliders(true);
        SetBodyCollider(false);
      })
      .AppendInterval(kProtection)
      .AppendCallback([this] { SetBodyCollider(true); })
      // Tied to the object rather than the component: it outlives a disable, not a destroy.
      .SetTarget(&gameObject());
}

void PlayerController::DeadInto(Vector3 position, float duration) {
  // With PlayerLive at 2, the first hit leaves 1 and costs only the shield; the second leaves 0
  // and goes on to the death. Further hits while the fish is dying end at the _isDead check, so
  // one death can't start two sequences.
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
  // Comes before the death sequence is built: a growth tween still running would write the scale
  // against the shrinking.
  Tweens::Kill(this);
  CustomVibration::Vibrate();
  EndDashAndSuction();

  // Stun particles, the ink cloud copy and the like go with the fish.
  Transform& t = transform();
  // Counts down so that a child leaving the list can't shift the ones still to be visited.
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
                        // With a duration of 0.3 the fish has vanished at 0.3 s and this runs at
                        // 1.2 s. Switching the object off leads to OnDisable, which kills the
                        // tweens tied to the component; this sequence is tied to the object and so
                        // isn't among them.
                        gameObject().SetActive(false);
                        if (GameManager* manager = GameManager::Instance()) manager->GameOver();
                      })
      .SetTarget(&gameObject());

  if (JoyStick) JoyStick->ReleaseJoystickTouch();
  if (_poisionObj && _poisionObj->parent()) _poisionObj->parent()->gameObject().SetActive(false);
  if (YummySprite) YummySprite->SetActive(false);
  StopRoutine(_speedUp);
}

void PlayerController::EndDashAndSuction() {
  // A dash cut short: steering is free again and the button lit for the next life.
  if (IsDashing || _dashRoutine) {
    StopRoutine(_dashRoutine);
    _dashRoutine.Reset();
    IsDashing = false;
    if (ParticleWaterBubbleAfterDash) ParticleWaterBubbleAfterDash->SetActive(false);
    if (JoyStick) JoyStick->SetActiveBtnDash(true);
  }
  // A suck cut short: the area closes and what was left of the charge is spent.
  if (SuctionActive() || _inhaleRoutine) {
    StopRoutine(_inhaleRoutine);
    _inhaleRoutine.Reset();
    if (PlayerInHale) PlayerInHale->gameObject().SetActive(false);
    // DeadInto has already killed the draining tween, so nothing else would bring the value to 0,
    // and Update would later charge on from the remainder.
    CountAbilityTime = 0;
    if (GameManager* manager = GameManager::Instance()) manager->UpdateAbilityProcess(0);
  }
}

void PlayerController::Revive() {
  CustomVibration::Do(EVibrationType::VibrateLight_Pop);

  // Back to the start of the current growth step; the size stays.
  _currentExperience = playertables::RestartExperience(_currentExperience);
  if (GameManager* manager = GameManager::Instance())
    manager->UpdateGrownProcess(_currentExperience / _maximumExperience);

  // Enabling the object runs OnEnable, which restores the control and dash listeners that
  // OnDisable removed at the death.
  gameObject().SetActive(true);
  if (JoyStick) {
    JoyStick->gameObject().SetActive(ControlType == murkwell::ControlType::JoySticks);
    JoyStick->SetActiveJoyStick(false);
  }

  float multiplier = 1;
  if (_playerSize == FishSize::Big) multiplier = _bigSize;
  if (_playerSize == FishSize::Normal) multiplier = _normalSize;
  // The death shrank the scale to 0, so it is rebuilt from the start scale and the size reached so
  // far.
  transform().SetLocalScale(_startupScale * multiplier);
  if (_spriteRenderer) _spriteRenderer->SetColor(_startColor);

  StopRoutine(_getPoision);
  _getPoision.Reset();
  if (_poisionObj && _poisionObj->parent()) _poisionObj->parent()->gameObject().SetActive(false);
  _factorSpeed = 1;
  IsStun = false;  // a sting cut short by the death

  // Comes last, once the object is active and its scale and state are restored. Passing false
  // leaves out the pause and the tutorial; landing sets IsPlayingGame and clears _isDead.
  PlayerAppear(false);
}

void PlayerController::Clear() {
  _shoulUpdate = false;
  // With every collider off, the fish can't eat or be hit by touch once the stage is cleared.
  SetAllColliders(false);
  Vector3 e = transform().localEulerAnglesRaw();
  transform().SetLocalEulerAngles({e.x, e.y, 0});
}

// True means the mermaid was shown and nothing was scheduled here. False means the clear layout
// follows by itself after 1 s, unless the component is disabled first, which kills the sequence
// tied to it.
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
  // Must stay above 0 because the growth bar's share is the experience divided by it. The two size
  // multipliers below have the same limit, as a factor of 0 would shrink the fish to nothing.
  f.Field("_maximumExperience", _maximumExperience, Limits::Above(0));
  f.Field("_normalSize", _normalSize, Limits::Above(0));
  f.Field("_bigSize", _bigSize, Limits::Above(0));
  f.Field("_shouldGrowUp", _shouldGrowUp);
  f.Field("ShouldDashOverWater", ShouldDashOverWater);
  f.Field("_mermaid", _mermaid);
  f.Field("PlayerLive", PlayerLive);
  f.Field("_ShieldObj", _ShieldObj);
  f.Field("InkObj", InkObj);
  f.Field("LightControl", LightControl);
  f.Field("SizeOffsetFactor", SizeOffsetFactor);
  f.Field("_poisionObj", _poisionObj);
}

}  // namespace murkwell
