#pragma once
// The goal of a bonus stage in the normal game: eat a number of fish (or star fish) before the
// clock runs out. It sits on the game scene's HUD with a clock label and a goal label, and the
// HUD sets it up once the stage's manager starts (InitCounter). On any other stage it hides
// itself and nothing is timed.
//
// The clock runs only while the stage manager says play is running, so it stands still during the
// drop-in, in the pause menu and after the end. When it runs out, more than 80 % of the goal still
// clears the stage; anything less is a game over.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/EnumBounds.h"
#include "platform/Math.h"

namespace murkwell {

class GameManager;
class Label;
class Picture;
class PlayerController;

class Counter : public ComponentOf<Counter> {
 public:
  static constexpr const char* kTypeName = "Counter";

  enum class BonusStageType : std::int32_t { EatFish = 0, EataStarFish = 1, EatPearl = 2, AttackModeStage = 3 };
  friend constexpr EnumBounds<BonusStageType> FieldBounds(BonusStageType) {
    return {BonusStageType::EatFish, BonusStageType::AttackModeStage};
  }

  // One row of the bonus stage table.
  struct BonusRow {
    float clock;             // seconds
    std::int32_t goal;       // how many to eat
    BonusStageType counted;  // what is counted
  };
  // The row of `stage`, nothing for a stage that is not a bonus stage.
  static std::optional<BonusRow> BonusStage(int stage);
  static bool IsBonusStage(int stage) { return BonusStage(stage).has_value(); }
  // The bonus stages in order.
  static const std::vector<int>& ListStageBonus();
  // A second list of stages the HUD and the select screen ask about; nothing is ever in it.
  static const std::vector<int>& ListStage4KindOfFish();
  // More than 80 % of the goal (by the goal's whole part of 80 %) is enough when the clock ends.
  static bool EnoughWhenTimeIsUp(int eaten, int goal) { return eaten > static_cast<int>(goal * 0.8); }

  // --- fields, in their declared order --------------------------------------------------------
  BonusStageType _bonusStageType = BonusStageType::EatFish;  // set from the table
  Ref<Label> LblTimer;          // "{0:00}:{1:00}"
  Ref<Label> LblTotalFish;      // "{0}/{1}"
  Ref<Picture> GoalIcon;        // beside the goal: what is counted (a fish, a star fish, a pearl)
  float _startTimer = 0;        // seconds left, set from the table
  std::int32_t _totalRequired = 0;
  std::int32_t _currentEat = 0;
  std::int32_t CurrentStage = 0;

  // Seconds a time item adds to this clock, a second after it is eaten.
  static constexpr int kTimeItemSeconds = 5;
  static constexpr float kTimeItemDelay = 1.0f;

  // Sets up for the stored current stage.
  void InitCounter();
  // Applies the bonus stage table; any other stage leaves the fields as they are.
  void InitStats(int currentStage);
  // One more counted (the fish's size does not matter).
  void EatFish(FishSize fishSize);
  void EataStarFish();
  void EatPearl();
  // A time item: the "+5" flies to the clock and the seconds come a second later.
  void EatTimeItem();
  // The goal is met.
  void ClearStage();

  GameManager* Manager() const;
  // The clock as the label shows it: whole seconds as minutes and seconds.
  static std::string ClockText(float seconds);
  static std::string GoalText(int eaten, int goal);

  void Update() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void Count();
  void Unsubscribe();

  Ref<GameManager> _gameManager;    // the clock runs only once this is set
  Ref<PlayerController> _player;    // whose eating is heard
};

}  // namespace murkwell
