#include "ui/GameOverUi.h"

#include <algorithm>
#include <string>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "core/TransformExtension.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Label.h"
#include "play/Counter.h"
#include "play/CounterAttackMode.h"
#include "services/AdsvertMachine.h"
#include "services/SoundManager.h"
#include "ui/GameClearUI.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(GameOverUi);

namespace {
constexpr float kRetryDelay = 5;      // game seconds the retry waits while a continue is offered
constexpr float kCentreShift = 150;   // the leave and retry buttons close up by this much
constexpr float kLettersGone = 1;

void Show(const Ref<GameObject>& object, bool show) {
  if (object) object->SetActive(show);
}
}  // namespace

void GameOverUi::Awake() { _currentTimeGameOver = CommonDefine::Max_Time_Continue; }

void GameOverUi::OnEnable() {
  const int stage = CommonDefine::GetCurrentStage();
  const bool bonus = Counter::IsBonusStage(stage);

  // 1. One more game over in this play of the stage.
  --_currentTimeGameOver;
  SoundManager::Instance()->PlayMusic(AudiosName::MUSIC_GAME_OVER);
  StopRoutine(_effect);
  _effect = StartRoutine(TitleEffect());

  // 2-3. A continue is offered once, never on a bonus stage, and in time attack not once the
  // clock has nothing left to give.
  _shouldHideBtnContinue = _currentTimeGameOver < 0 || bonus;
  if (AdsvertMachine::Instance()->CurrentGameMode == GameMode::TimeAttack)
    if (auto* clock = FindObjectOfType<CounterAttackMode>(); clock && clock->GetRemainSecond() <= 0)
      _shouldHideBtnContinue = true;

  // 4. With a continue the retry waits; without one the other two buttons close up.
  CancelInvoke(_retryLater);
  if (!_shouldHideBtnContinue) {
    Show(_buttonContinue, true);
    Show(_btnRetry, false);
    Ref<GameObject> retry = _btnRetry;
    _retryLater = Invoke([retry] { if (retry) retry->SetActive(true); }, kRetryDelay);
  } else {
    Show(_buttonContinue, false);
    AdsvertMachine::LogEvent("Continue", "Show_Level", stage);
    if (!_buttonsCentred) {
      _buttonsCentred = true;
      if (_buttonGameOver) TransformExtension::AddLoacalPositionX(_buttonGameOver->transform(), kCentreShift);
      if (_btnRetry) TransformExtension::AddLoacalPositionX(_btnRetry->transform(), -kCentreShift);
    }
  }

  // 5. The continues left; none to speak of on a bonus stage.
  if (LblTimeContinue) {
    LblTimeContinue->text = "Continue Left: " + std::to_string(std::max(_currentTimeGameOver + 1, 0));
    LblTimeContinue->gameObject().SetActive(!bonus);
  }
}

Routine GameOverUi::TitleEffect() {
  Show(_gameOverUI, false);
  Show(_parrentListEffect, true);
  if (_parrentListEffect) co_await LetterTitle(*this, *_parrentListEffect, _particlePeal, _particleBubble, 0);
  SoundManager::Instance()->PlaySound(AudiosName::SE_JUMPTOWATER, false);
  if (_parrentListEffect)
    for (auto& letter : _parrentListEffect->children()) letter->SetActive(false);
  co_await Wait(kLettersGone);
  if (_parrentListEffect)
    for (auto& letter : _parrentListEffect->children()) letter->SetActive(true);
  Show(_parrentListEffect, false);
  Show(_gameOverUI, true);
}

void GameOverUi::ShowButtons(bool value) {
  Show(_btnRetry, value);
  Show(_buttonGameOver, value);
  Show(_buttonContinue, value);
}

void GameOverUi::DeclareFields(FieldVisitor& f) {
  f.Field("_buttonGameOver", _buttonGameOver);
  f.Field("_buttonContinue", _buttonContinue);
  f.Field("_btnRetry", _btnRetry);
  f.Field("LblTimeContinue", LblTimeContinue);
  f.Field("_gameOverUI", _gameOverUI);
  f.Field("_parrentListEffect", _parrentListEffect);
  f.Field("_particlePeal", _particlePeal);
  f.Field("_particleBubble", _particleBubble);
}

}  // namespace murkwell
