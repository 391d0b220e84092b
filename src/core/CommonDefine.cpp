/*
 * Puts typed accessors over the settings store. Each one goes through Store(), which sets the
 * merge rules before it first hands the store out, so no read or write here can come ahead of
 * them. Flags are kept as 1 or 0 and enums as their integer values. The two control setters also
 * raise an event, which other code can listen to instead of polling.
 */
#include "core/CommonDefine.h"

#include <cstdlib>

#include "core/FunFacts.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/SettingsStore.h"

namespace murkwell {
namespace {

constexpr const char* kDefaultStoreLink = "https://murkwell.example/store";

// Two copies of the game on one data folder must not undo each other's progress: an unlocked
// stage or a best score stays at the highest either copy saved, and the food bank and the
// launch count add up both copies' gains. The time-attack clock can rightly go down, so it
// keeps the plain rule (a copy writes it only when it clears a stage).
void KeepProgressAcrossCopies() {
  using Rule = SettingsStore::MergeRule;
  // If one copy has saved stage 12 and the other stage 9, the merged value is 12.
  for (const char* key : {CommonDefine::Key_Unlocked_Stage, CommonDefine::Key_Unlocked_Stage_AttackMode,
                          CommonDefine::Key_Best_Score})
    SettingsStore::SetMergeRule(key, Rule::Highest);
  // If both copies start from 100 food and gain 30 and 20, the merged bank is 150.
  for (const char* key : {CommonDefine::Key_FoodBank, CommonDefine::KeyOpenGameCount})
    SettingsStore::SetMergeRule(key, Rule::AddChanges);
}

SettingsStore& Store() {
  // The comma operator turns the void call into a value that can initialize a static, so the rules
  // are set once even if threads arrive together. KeepProgressAcrossCopies must not call Store()
  // itself, since re-entering this initialization is undefined.
  static const bool rulesSet = (KeepProgressAcrossCopies(), true);
  (void)rulesSet;
  return SettingsStore::Current();
}
int ReadInt(const char* key, int fallback) { return Store().GetInt(key, fallback); }
// Any stored number other than 0 reads as true.
bool ReadBool(const char* key, bool fallback) { return Store().GetInt(key, fallback ? 1 : 0) != 0; }
void WriteBool(const char* key, bool value) { Store().SetInt(key, value ? 1 : 0); }

}  // namespace

const std::string& CommonDefine::Link_Store() {
  // The environment is read on the first call only, so a later change has no effect. A variable
  // that is set but empty counts as unset.
  static const std::string link = [] {
    const char* env = std::getenv("MURKWELL_STORE_LINK");
    return std::string(env && *env ? env : kDefaultStoreLink);
  }();
  return link;
}

const std::vector<std::string>& CommonDefine::FunfactTexts() { return FunFactTexts(); }

Event<ControlType>& CommonDefine::UpdateControl() {
  // A function-local static is built on first use, so handlers can be added even while other
  // files' statics are being initialized.
  static QuietEvent<ControlType> event;
  return event;
}

Event<JoystickSpeed>& CommonDefine::UpdateJoystickSpeed() {
  static QuietEvent<JoystickSpeed> event;
  return event;
}

int CommonDefine::GetCurrentStage() { return ReadInt(Key_Current_Stage, 1); }
void CommonDefine::SetCurrentStage(int stage) { Store().SetInt(Key_Current_Stage, stage); }
int CommonDefine::GetUnlockedStage() { return ReadInt(Key_Unlocked_Stage, 1); }
void CommonDefine::SetUnlockedStage(int stage) { Store().SetInt(Key_Unlocked_Stage, stage); }
int CommonDefine::GetUnlockStageAttackMode() { return ReadInt(Key_Unlocked_Stage_AttackMode, 1); }
void CommonDefine::SetUnlockStageAttackMode(int stage) { Store().SetInt(Key_Unlocked_Stage_AttackMode, stage); }
int CommonDefine::GetFoodBank() { return ReadInt(Key_FoodBank, 0); }
void CommonDefine::SetFoodBank(int food) { Store().SetInt(Key_FoodBank, food); }
int CommonDefine::GetBestScore() { return ReadInt(Key_Best_Score, 0); }
void CommonDefine::setBestScore(int score) { Store().SetInt(Key_Best_Score, score); }
bool CommonDefine::ShouldRecommendRate() { return ReadBool(Key_Rate_Us, true); }
void CommonDefine::SetShouldRecommendRate(bool should) { WriteBool(Key_Rate_Us, should); }

bool CommonDefine::IsUnlockAttackMode() {
  bool unlocked = ReadBool(Key_Unlock_Attack_Mode, false);
  Log::Info(std::string("Zentrik_UnlockAttack ") + (unlocked ? "True" : "False"));
  return unlocked;
}
void CommonDefine::SetIsUnlockAttackMode(bool unlocked) { WriteBool(Key_Unlock_Attack_Mode, unlocked); }

bool CommonDefine::IsVibrate() { return ReadBool(Key_Vibrate, true); }
void CommonDefine::setVibrate(bool on) { WriteBool(Key_Vibrate, on); }

ControlType CommonDefine::Control() {
  return static_cast<ControlType>(ReadInt(Key_Current_Control_Type, ToInt(ControlType::Swipe)));
}
void CommonDefine::SetControlType(ControlType type) {
  // Saving comes before the event, so a handler that calls Control() does not read the old choice.
  Store().SetInt(Key_Current_Control_Type, ToInt(type));
  UpdateControl()(type);
}

JoystickSpeed CommonDefine::GetJoyStickSpeed() {
  return static_cast<JoystickSpeed>(ReadInt(Key_Current_JS_Speed, ToInt(JoystickSpeed::Slow)));
}
void CommonDefine::SetJoystickSpeed(JoystickSpeed speed) {
  Store().SetInt(Key_Current_JS_Speed, ToInt(speed));
  UpdateJoystickSpeed()(speed);
}

int CommonDefine::PlayCount() { return ReadInt(KeyOpenGameCount, 0); }
void CommonDefine::SetPlayCount(int count) { Store().SetInt(KeyOpenGameCount, count); }

float CommonDefine::GetDeviceScale() {
  return static_cast<float>(Screen::height()) / (static_cast<float>(Screen::width()) * kReferenceAspect);
}
float CommonDefine::GetLandscapeDeviceScale() {
  return static_cast<float>(Screen::width()) / (static_cast<float>(Screen::height()) * kReferenceAspect);
}
// A 2436 x 1125 screen gives 2436 / (1125 * 1.7786666), about 1.22, and passes; 1920 x 1080 gives
// just under 1 and does not.
bool CommonDefine::IsIPhoneX() { return GetLandscapeDeviceScale() > 1.1f; }

}  // namespace murkwell
