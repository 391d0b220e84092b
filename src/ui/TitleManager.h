#pragma once
// The title screen ("Title"): the game's name over the reef with its title fish, the two ways
// into the game (normal play and time attack), the options panel with the music, sound and
// vibration switches, the credits, the leaderboard and quit. Choosing a mode needs the network
// (as the stage select does), takes one touch only (a second during the fade is ignored), sets
// the game mode, points the current stage at the mode's next stage and fades to the select
// screen.

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace murkwell {

class Toggle;
class TouchArea;

class TitleManager : public ComponentOf<TitleManager> {
 public:
  static constexpr const char* kTypeName = "TitleManager";

  // --- fields (scene data) ------------------------------------------------------------------
  Ref<GameObject> _optionPanel;
  Ref<Toggle> _musicToggle, _soundToggle, _vibrateToggle;
  Ref<TouchArea> _btnTimeAttack;   // the time-attack button's touch area
  Ref<GameObject> _lblClearAll;    // hint next to a closed time-attack entry
  Ref<GameObject> ButtonsContent;  // the main buttons
  Ref<GameObject> CreditPanel;
  bool CanTouch = false;           // a mode button may still be touched

  // --- handlers -----------------------------------------------------------------------------
  void StartGameTouched();
  void TimeAttackTouched();
  void GameOptionTouched();
  void CloseOptionTouched();
  void RankingTouched();
  void MusicToggle(bool value);
  void SoundToggle(bool value);
  void VibrateToggle(bool value);
  void CreditTouched();
  void CloseCredit();
  void QuitTouched();

  void Awake() override;
  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  // Network test, touch guard, event, mode, current stage, sound, fade.
  void EnterMode(bool timeAttack);
  bool _isFirstTime = true;
};

}  // namespace murkwell
