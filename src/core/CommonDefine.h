#pragma once
// Everything the game keeps between launches (stage progress, the food bank, the player's
// settings), read and written only through these accessors, plus the game-wide constants that go
// with them. Values live in the settings store and are read fresh on every access.

#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Event.h"

namespace murkwell {

class CommonDefine {
 public:
  using ControlType = murkwell::ControlType;
  using JoystickSpeed = murkwell::JoystickSpeed;

  // --- constants -----------------------------------------------------------------------
  static constexpr int Max_Stage = 60;
  static constexpr int Max_Time_Continue = 1;
  static inline const std::string AppStore_ID;
  static inline const std::string Google_Play_ID;
  static inline const std::string Key_LeaderBoard_ID = "Brinefin";
  // The game's own store page; a setting (environment MURKWELL_STORE_LINK overrides the default).
  static const std::string& Link_Store();
  // The 102 fun facts of the waiting screens, repeats included.
  static const std::vector<std::string>& FunfactTexts();

  // --- stored keys ---------------------------------------------------------------------
  static constexpr const char* Key_Current_Stage = "Current_Stage";
  static constexpr const char* Key_Unlocked_Stage = "Unlocked_Stage";
  static constexpr const char* Key_Unlocked_Stage_AttackMode = "Current_Unlock_AttackMode";
  static constexpr const char* Key_FoodBank = "Food_bank";
  static constexpr const char* Key_Rate_Us = "Should_Rate_Us";
  static constexpr const char* Key_Unlock_Attack_Mode = "is_unlock_attack_mode";
  static constexpr const char* Key_Vibrate = "IsVibrate";
  static constexpr const char* Key_Current_Control_Type = "current_control_type";
  static constexpr const char* Key_Current_JS_Speed = "current_speed_joystick";
  static constexpr const char* Key_Best_Score = "BestScore";
  static constexpr const char* KeyOpenGameCount = "Key_Open_Game_Count";

  // --- events (each starts with a handler that does nothing) ----------------------------
  static Event<ControlType>& UpdateControl();
  static Event<JoystickSpeed>& UpdateJoystickSpeed();

  // --- accessors -----------------------------------------------------------------------
  static int GetCurrentStage();
  static void SetCurrentStage(int stage);
  static int GetUnlockedStage();
  static void SetUnlockedStage(int stage);
  static int GetUnlockStageAttackMode();
  static void SetUnlockStageAttackMode(int stage);
  static int GetFoodBank();
  static void SetFoodBank(int food);
  static int GetBestScore();
  static void setBestScore(int score);
  static bool ShouldRecommendRate();
  static void SetShouldRecommendRate(bool should);
  static bool IsUnlockAttackMode();  // also logs "Zentrik_UnlockAttack True|False"
  static void SetIsUnlockAttackMode(bool unlocked);
  static bool IsVibrate();
  static void setVibrate(bool on);
  static ControlType Control();
  static void SetControlType(ControlType type);
  static JoystickSpeed GetJoyStickSpeed();
  static void SetJoystickSpeed(JoystickSpeed speed);
  static int PlayCount();
  static void SetPlayCount(int count);

  // --- screen shape ----------------------------------------------------------------------
  // The aspect of the 750 x 1334 reference screen, as a single-precision constant.
  static constexpr float kReferenceAspect = 1.7786666f;
  static float GetDeviceScale();           // height / (width * 1.7786666)
  static float GetLandscapeDeviceScale();  // width / (height * 1.7786666)
  static bool IsIPhoneX();                 // landscape scale > 1.1, strictly
};

}  // namespace murkwell
