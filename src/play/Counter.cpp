/*
 * Runs the goal of a bonus stage: a fixed table gives the stage its clock, goal and kind of catch,
 * and the player's eating events drive the tally. InitCounter must come first, since it looks up
 * the stage, fills the labels and ties the counter to the stage manager and the player; until then
 * Update leaves the clock alone. The stage ends on the bite that meets the goal (Count) or when
 * the clock reaches zero (Update), and both paths finish in the stage manager.
 */
#include "play/Counter.h"

#include <array>
#include <cstdio>
#include <string>

#include "core/CommonDefine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(Counter);

namespace {
struct BonusStageRow {
  int stage;
  Counter::BonusRow row;
};
using Type = Counter::BonusStageType;
// The array size is written by hand and must match the rows: a size left too large adds a
// zero-filled row, which would turn stage 0 into a bonus stage with no time and no goal. Keep the
// rows in ascending order, because ListStageBonus hands them out as they stand.
constexpr std::array<BonusStageRow, 11> kBonusStages = {{
    {4, {60, 100, Type::EatFish}},
    {7, {60, 25, Type::EatFish}},
    {12, {60, 70, Type::EatFish}},
    {15, {120, 65, Type::EatFish}},
    {20, {60, 40, Type::EatFish}},
    {25, {60, 70, Type::EatFish}},
    {28, {120, 3, Type::EatFish}},
    {33, {120, 125, Type::EatFish}},
    {36, {60, 75, Type::EatFish}},
    {41, {120, 150, Type::EatFish}},
    {54, {120, 75, Type::EataStarFish}},
}};

// The picture beside the goal says what the stage counts.
const char* GoalIconSprite(Type type) {
  switch (type) {
    case Type::EataStarFish: return "UI/Icon_StarFish";
    case Type::EatPearl: return "UI/Icon_PearlWhite";
    default: return "UI/Icon_Fish";
  }
}
}  // namespace

std::optional<Counter::BonusRow> Counter::BonusStage(int stage) {
  for (const BonusStageRow& r : kBonusStages)
    if (r.stage == stage) return r.row;
  return std::nullopt;
}

// Built from the table on the first call and kept from then on, so the returned reference stays
// valid and the list cannot drift from the table.
const std::vector<int>& Counter::ListStageBonus() {
  static const std::vector<int> stages = [] {
    std::vector<int> list;
    for (const BonusStageRow& r : kBonusStages) list.push_back(r.stage);
    return list;
  }();
  return stages;
}

const std::vector<int>& Counter::ListStage4KindOfFish() {
  static const std::vector<int> none;
  return none;
}

std::string Counter::ClockText(float seconds) {
  // The fraction is cut off, so 89.9 shows as 01:29, and a last frame that ends at -0.01 still
  // shows 00:00.
  const int s = static_cast<int>(seconds);  // toward zero
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", s / 60, s % 60);
  return text;
}

std::string Counter::GoalText(int eaten, int goal) { return std::to_string(eaten) + "/" + std::to_string(goal); }

GameManager* Counter::Manager() const { return _gameManager.get(); }

void Counter::InitStats(int currentStage) {
  const std::optional<BonusRow> row = BonusStage(currentStage);
  if (!row) return;
  _startTimer = row->clock;
  _totalRequired = row->goal;
  _bonusStageType = row->counted;
}

void Counter::InitCounter() {
  // 1. The stage being played.
  CurrentStage = CommonDefine::GetCurrentStage();

  // 2. Not a bonus stage: no clock and no goal.
  if (!IsBonusStage(CurrentStage)) {
    gameObject().SetActive(false);
    return;
  }

  // 3. The goal from the table, nothing eaten yet.
  InitStats(CurrentStage);
  _currentEat = 0;
  if (LblTotalFish) LblTotalFish->text = GoalText(_currentEat, _totalRequired);
  if (LblTimer) LblTimer->text = ClockText(_startTimer);
  if (GoalIcon) GoalIcon->SetSprite(GoalIconSprite(_bonusStageType));

  // 4. From now on the clock may run.
  _gameManager = FindObjectOfType<GameManager>() ? GameManager::Instance() : nullptr;
  if (!_gameManager) {
    Log::Warning("Counter: no stage manager; the bonus clock will not run");
    return;
  }

  // 5. What the player eats.
  Unsubscribe();
  _player = _gameManager->Player();
  if (!_player) {
    Log::Warning("Counter: the stage has no player; nothing will be counted");
    return;
  }
  // Handlers are added with this counter as owner, the key Unsubscribe removes them by. Without
  // the Unsubscribe above, a second InitCounter would count each bite twice.
  _player->EataTimeItem.Add([this] { EatTimeItem(); }, this);
  switch (_bonusStageType) {
    case BonusStageType::EatFish: _player->EatFish.Add([this](FishSize size) { EatFish(size); }, this); break;
    case BonusStageType::EataStarFish: _player->EataStarFish.Add([this] { EataStarFish(); }, this); break;
    case BonusStageType::EatPearl: _player->EataPearl.Add([this] { EatPearl(); }, this); break;
    case BonusStageType::AttackModeStage: break;
  }
}

void Counter::Unsubscribe() {
  if (PlayerController* player = _player.get()) {
    player->EataTimeItem.RemoveOwner(this);
    player->EatFish.RemoveOwner(this);
    player->EataStarFish.RemoveOwner(this);
    player->EataPearl.RemoveOwner(this);
  }
  _player.reset();
}

// The handlers hold a bare pointer to this counter, so they must be off the player before it goes.
void Counter::OnDestroy() { Unsubscribe(); }

// On stage 28, with a goal of 3, the third bite ends the stage; a fourth would only turn the label
// to 4/3.
void Counter::Count() {
  ++_currentEat;
  if (LblTotalFish) LblTotalFish->text = GoalText(_currentEat, _totalRequired);
  // Only the one that meets the goal ends the stage; later bites (during the clear) just count.
  if (_currentEat != _totalRequired) return;
  // Pearl stages go through ClearStage so that the manager has the tally before it clears.
  if (_bonusStageType == BonusStageType::EatPearl) {
    ClearStage();
  } else if (GameManager* gm = Manager()) {
    gm->GameClear();
  }
}

void Counter::EatFish(FishSize /*fishSize*/) { Count(); }
void Counter::EataStarFish() { Count(); }
void Counter::EatPearl() { Count(); }

void Counter::ClearStage() {
  GameManager* gm = Manager();
  if (!gm) return;
  // The clear screen shows the pearls counted here on its star-fish line.
  if (_bonusStageType == BonusStageType::EatPearl) gm->SetTotalStarfish(_currentEat);
  gm->GameClear();
}

void Counter::EatTimeItem() {
  if (GameManager* gm = Manager()) {
    const Vector3 clock = LblTimer ? LblTimer->transform().position() : transform().position();
    gm->AddEffectGetTimer(clock, kTimeItemSeconds);
  }
  // The seconds arrive with the flying "+5", a second later; a clock that ran out meanwhile has
  // already ended the stage.
  Tweens::CreateSequence().SetTarget(this).AppendInterval(kTimeItemDelay).AppendCallback([this] {
    _startTimer += static_cast<float>(kTimeItemSeconds);
  });
}

void Counter::Update() {
  GameManager* gm = Manager();
  // GameClear leaves IsPlayingGame on until the clear layout is shown, so the clock can tick on
  // through the closing show.
  if (!gm || !gm->IsPlayingGame) return;
  _startTimer -= Time::deltaTime();
  if (LblTimer) LblTimer->text = ClockText(_startTimer);
  if (_startTimer > 0) return;
  // Asked again every frame while play runs; the manager takes only the first end.
  if (EnoughWhenTimeIsUp(_currentEat, _totalRequired)) {
    // With a goal of 100 the limit is 80, so 81 eaten clears the stage and 80 does not.
    ClearStage();
  } else {
    gm->GameOver();
  }
}

void Counter::DeclareFields(FieldVisitor& f) {
  f.Field("_bonusStageType", _bonusStageType);
  f.Field("LblTimer", LblTimer);
  f.Field("LblTotalFish", LblTotalFish);
  f.Field("GoalIcon", GoalIcon);
  f.Field("_startTimer", _startTimer, Limits::AtLeast(0));
  f.Field("_totalRequired", _totalRequired, Limits::AtLeast(0));
  f.Field("_currentEat", _currentEat, Limits::AtLeast(0));
}

}  // namespace murkwell
