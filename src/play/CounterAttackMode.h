#pragma once
// The clock of the time-attack game. On a bonus stage it runs the stage's goal against the bonus
// clock, as the normal game's Counter does; on every other stage it runs the time-attack clock:
// what was left after the last cleared stage (kept in the settings store as
// "Time_Attack_Mode_Remain") plus the stage's own add time. The clear screen stores what is left
// when a stage is cleared; a game over stores nothing, so a failed stage costs nothing.
//
// The clock runs from the end of the player's drop-in until the player dies or the stage ends, and
// again after a continue's drop-in.

#include <cstdint>
#include <string>

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "play/Counter.h"

namespace murkwell {

class GameManager;
class Label;
class PlayerController;

class CounterAttackMode : public ComponentOf<CounterAttackMode> {
 public:
  static constexpr const char* kTypeName = "CounterAttackMode";
  using BonusStageType = Counter::BonusStageType;

  static constexpr const char* Time_Remain = "Time_Attack_Mode_Remain";
  static constexpr int kTimeItemSeconds = 3;
  static constexpr std::int32_t kNoGoal = 2147483647;

  // --- fields, in their declared order --------------------------------------------------------
  BonusStageType _bonusStageType = BonusStageType::EatFish;
  Ref<Label> _lblTimer;       // "{0:00}:{1:00}"
  Ref<Label> _lblTotalFish;   // "{0}/{1}"; its parent is the goal display, hidden off bonus stages
  float _startTimer = 0;      // seconds left
  std::int32_t _totalRequired = 0;
  std::int32_t _currentEat = 0;
  bool _shouldUpdate = false;  // the clock runs
  std::int32_t CurrentStage = 0;

  // --- the carried clock ----------------------------------------------------------------------
  // The stored clock, 0 when nothing is stored.
  static float GetTimeRemain();
  static void SetTimeRemain(float value);
  // Seconds a stage adds to the carried clock: 75 on 1, 22 and 29, 90 on 15, 50 elsewhere.
  static float GetAddTimeForStage(int currentStage);

  // On a bonus stage the bonus clock plus the stored clock, else what the running clock has left.
  float GetRemainSecond() const;
  void UpdateTimerText();
  // The label's text for `seconds`: minutes and seconds to the nearest millisecond, no hours.
  static std::string TimerText(float seconds);

  void InitCounter();
  void InitStats(int currentStage);
  void EatFish(FishSize fishSize);
  void EataStarFish();
  void EatPearl();
  void EatTimeItem();
  void ClearStage();

  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void Count();
  void TimeUp();
  void Unsubscribe();

  Ref<GameManager> _gameManager;
  Ref<PlayerController> _player;
};

}  // namespace murkwell
