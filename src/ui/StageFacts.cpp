/*
 * Looks up fixed facts by stage number and keeps the time-attack clock in the settings store,
 * where StoreClock and StoredClock share one key so that the value written is the one read back.
 */
#include "ui/StageFacts.h"

#include <algorithm>
#include <iterator>

#include "platform/SettingsStore.h"

namespace murkwell {

namespace {
constexpr const char* kClockKey = "Time_Attack_Mode_Remain";
}  // namespace

bool StageFacts::IsBonusStage(int stage) {
  return std::find(std::begin(kBonusStages), std::end(kBonusStages), stage) != std::end(kBonusStages);
}

float StageFacts::AddTimeForStage(int stage) {
  if (stage == 1 || stage == 22 || stage == 29) return 75;
  if (stage == 15) return 90;
  return 50;
}

float StageFacts::StoredClock() { return SettingsStore::Current().GetFloat(kClockKey, 0); }
void StageFacts::StoreClock(float seconds) { SettingsStore::Current().SetFloat(kClockKey, seconds); }

}  // namespace murkwell
