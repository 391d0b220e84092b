/*
 * Runs the time-attack clock and, on bonus stages, an eating goal beside it. OnEnable picks the
 * stage's clock, goal and kind of catch; InitCounter then subscribes to the player according to
 * that kind, so it must run after OnEnable. From there events take over: the player's landing, the
 * player's death and the end of the stage switch _shouldUpdate, and Update counts down while it is
 * on. A met goal or an empty clock ends the stage through the manager.
 */
#include "play/CounterAttackMode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/CommonDefine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Label.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(CounterAttackMode);

// --- the carried clock --------------------------------------------------------------------------

float CounterAttackMode::GetTimeRemain() { return SettingsStore::Current().GetFloat(Time_Remain, 0.0f); }

void CounterAttackMode::SetTimeRemain(float value) { SettingsStore::Current().SetFloat(Time_Remain, value); }

// With 12.5 seconds stored, stage 22 starts at 12.5 + 75 = 87.5 and its label reads 01:27.
float CounterAttackMode::GetAddTimeForStage(int currentStage) {
  switch (currentStage) {
    case 1:
    case 22:
    case 29: return 75;
    case 15: return 90;
    default: return 50;
  }
}

// On a bonus stage _startTimer holds the bonus clock alone, so the stored time is added: 30 left
// and 12.5 stored give 42.5. Elsewhere OnEnable has already put the stored time into _startTimer,
// and adding it here would count it twice.
float CounterAttackMode::GetRemainSecond() const {
  if (Counter::IsBonusStage(CurrentStage)) return _startTimer + GetTimeRemain();
  return _startTimer;
}

std::string CounterAttackMode::TimerText(float seconds) {
  // Whole milliseconds first, then the minutes and seconds of that span (hours dropped).
  const long long ms = std::llround(static_cast<double>(std::max(0.0f, seconds)) * 1000.0);
  // Rounding comes before the split, so 59.9996 becomes 60000 ms and shows 01:00, while 59.9 shows
  // 00:59. With the hours dropped, 3605 seconds shows 00:05.
  const long long totalSeconds = ms / 1000;
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", (totalSeconds / 60) % 60, totalSeconds % 60);
  return text;
}

void CounterAttackMode::UpdateTimerText() {
  if (_lblTimer) _lblTimer->text = TimerText(_startTimer);
}

// --- set-up -----------------------------------------------------------------------------------

void CounterAttackMode::InitStats(int currentStage) {
  const std::optional<Counter::BonusRow> row = Counter::BonusStage(currentStage);
  if (!row) return;
  _startTimer = row->clock;
  _totalRequired = row->goal;
  _bonusStageType = row->counted;
}

void CounterAttackMode::OnEnable() {
  CurrentStage = CommonDefine::GetCurrentStage();
  if (Counter::IsBonusStage(CurrentStage)) {
    InitStats(CurrentStage);
    _currentEat = 0;
  } else {
    // The carried clock plus this stage's share; no goal to show.
    _startTimer = GetTimeRemain() + GetAddTimeForStage(CurrentStage);
    if (_lblTotalFish) {
      if (Transform* goal = _lblTotalFish->transform().parent()) goal->gameObject().SetActive(false);
    }
    _bonusStageType = BonusStageType::AttackModeStage;
    // 80 % of this goal is 1717986917, far above the tally, which stands still here because
    // InitCounter adds no fish, star-fish or pearl handler for AttackModeStage.
    _totalRequired = kNoGoal;
  }
  UpdateTimerText();
}

void CounterAttackMode::InitCounter() {
  // 1. The stage manager.
  _gameManager = FindObjectOfType<GameManager>() ? GameManager::Instance() : nullptr;
  if (!_gameManager) {
    Log::Warning("CounterAttackMode: no stage manager; the time-attack clock will not run");
    return;
  }

  // 2. What the player eats.
  Unsubscribe();
  _player = _gameManager->Player();
  if (_player) {
    _player->EataTimeItem.Add([this] { EatTimeItem(); }, this);
    switch (_bonusStageType) {
      case BonusStageType::EatFish: _player->EatFish.Add([this](FishSize size) { EatFish(size); }, this); break;
      case BonusStageType::EataStarFish: _player->EataStarFish.Add([this] { EataStarFish(); }, this); break;
      case BonusStageType::EatPearl: _player->EataPearl.Add([this] { EatPearl(); }, this); break;
      case BonusStageType::AttackModeStage: break;
    }
  } else {
    Log::Warning("CounterAttackMode: the stage has no player; the clock will not start");
  }

  // 3. The goal label.
  if (_lblTotalFish) _lblTotalFish->text = Counter::GoalText(_currentEat, _totalRequired);

  // 4. The clock runs from the end of a drop-in until a death or the end of the stage.
  _shouldUpdate = false;
  if (_player) {
    _player->PlayerDead.Add([this] { _shouldUpdate = false; }, this);
    _player->PlayerDidAppear.Add([this] { _shouldUpdate = true; }, this);
  }
  // GameClear raises this event before the closing show starts, so the show takes nothing off the
  // time that is left.
  _gameManager->OnGameEnd.Add([this](bool) { _shouldUpdate = false; }, this);
}

// InitCounter also calls this before it subscribes, so that a repeated set-up does not count a
// bite twice.
void CounterAttackMode::Unsubscribe() {
  if (PlayerController* player = _player.get()) {
    player->EataTimeItem.RemoveOwner(this);
    player->EatFish.RemoveOwner(this);
    player->EataStarFish.RemoveOwner(this);
    player->EataPearl.RemoveOwner(this);
    player->PlayerDead.RemoveOwner(this);
    player->PlayerDidAppear.RemoveOwner(this);
  }
  _player.reset();
  if (GameManager* gm = _gameManager.get()) gm->OnGameEnd.RemoveOwner(this);
}

void CounterAttackMode::OnDestroy() {
  Unsubscribe();
  // Must follow Unsubscribe, which reaches OnGameEnd through _gameManager; reset first, the
  // manager would keep a handler that points at a destroyed counter.
  _gameManager.reset();
}

// --- counting -----------------------------------------------------------------------------------

void CounterAttackMode::Count() {
  ++_currentEat;
  if (_lblTotalFish) _lblTotalFish->text = Counter::GoalText(_currentEat, _totalRequired);
  // Testing for equality asks for the clear once; bites during the closing show only raise the
  // label.
  if (_currentEat != _totalRequired) return;
  if (_bonusStageType == BonusStageType::EatPearl) {
    ClearStage();
  } else if (GameManager* gm = _gameManager.get()) {
    gm->GameClear();
  }
}

void CounterAttackMode::EatFish(FishSize /*fishSize*/) { Count(); }
void CounterAttackMode::EataStarFish() { Count(); }
void CounterAttackMode::EatPearl() { Count(); }

void CounterAttackMode::ClearStage() {
  GameManager* gm = _gameManager.get();
  if (!gm) return;
  if (_bonusStageType == BonusStageType::EatPearl) gm->SetTotalStarfish(_currentEat);
  gm->GameClear();
}

void CounterAttackMode::EatTimeItem() {
  if (GameManager* gm = _gameManager.get()) {
    const Vector3 clock = _lblTimer ? _lblTimer->transform().position() : transform().position();
    gm->AddEffectGetTimer(clock, kTimeItemSeconds);
  }
  Tweens::CreateSequence().SetTarget(this).AppendInterval(Counter::kTimeItemDelay).AppendCallback([this] {
    _startTimer += static_cast<float>(kTimeItemSeconds);
    // Redrawn here because the clock may be stopped when the seconds arrive, and Update would then
    // leave the old text standing.
    UpdateTimerText();
  });
}

// --- the clock ----------------------------------------------------------------------------------

void CounterAttackMode::Update() {
  if (!_shouldUpdate) return;
  _startTimer -= Time::deltaTime();
  UpdateTimerText();
  if (_startTimer <= 0) TimeUp();
}

void CounterAttackMode::TimeUp() {
  // Switched off first so that Update does not come back here on the next frame with the clock
  // still at or below zero.
  _shouldUpdate = false;
  // Off a bonus stage the goal is out of reach: the clock running out is always a game over.
  if (Counter::EnoughWhenTimeIsUp(_currentEat, _totalRequired)) {
    ClearStage();
  } else if (GameManager* gm = _gameManager.get()) {
    gm->GameOver();
  }
}

// _shouldUpdate, CurrentStage and the manager and player references are not declared, as OnEnable
// and InitCounter fill them at run time.
void CounterAttackMode::DeclareFields(FieldVisitor& f) {
  f.Field("_bonusStageType", _bonusStageType);
  f.Field("_lblTimer", _lblTimer);
  f.Field("_lblTotalFish", _lblTotalFish);
  f.Field("_startTimer", _startTimer, Limits::AtLeast(0));
  f.Field("_totalRequired", _totalRequired, Limits::AtLeast(0));
  f.Field("_currentEat", _currentEat, Limits::AtLeast(0));
}

}  // namespace murkwell
