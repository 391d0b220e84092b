/*
 * Turns touches on the title screen into changed settings, panels shown or hidden, and the move to
 * the stage select. Start sets the music, sound and vibration switches from the stored settings,
 * and the switch handlers later carry the switches' values back the other way. Both mode buttons
 * go through EnterMode, which leaves the game mode and the current stage for SelectManager to pick
 * up.
 */
#include "ui/TitleManager.h"

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "core/Names.h"
#include "core/SceneTransition.h"
#include "platform/TypeRegistry.h"
#include "platform/device/Device.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchArea.h"
#include "services/AdsvertMachine.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"
#include "ui/NativeShare.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(TitleManager);
MURKWELL_REGISTER_ACTION(TitleManager, StartGameTouched);
MURKWELL_REGISTER_ACTION(TitleManager, TimeAttackTouched);
MURKWELL_REGISTER_ACTION(TitleManager, GameOptionTouched);
MURKWELL_REGISTER_ACTION(TitleManager, CloseOptionTouched);
MURKWELL_REGISTER_ACTION(TitleManager, RankingTouched);
MURKWELL_REGISTER_ACTION(TitleManager, MusicToggle);
MURKWELL_REGISTER_ACTION(TitleManager, SoundToggle);
MURKWELL_REGISTER_ACTION(TitleManager, VibrateToggle);
MURKWELL_REGISTER_ACTION(TitleManager, CreditTouched);
MURKWELL_REGISTER_ACTION(TitleManager, CloseCredit);
MURKWELL_REGISTER_ACTION(TitleManager, QuitTouched);

namespace {
constexpr float kToSelectFade = 0.2f;

SoundManager& Sound() { return *SoundManager::Instance(); }
void ButtonSound() { Sound().PlaySound(AudiosName::SE_BUTTON, false); }
void Show(const Ref<GameObject>& object, bool show) {
  if (object) object->SetActive(show);
}
void TitleEvent(const char* name) { AdsvertMachine::LogEvent("Title", name, 1); }
}  // namespace

// Has to come before Start, which reads the flag back: with it set, the hint is hidden and the
// time-attack button enabled.
void TitleManager::Awake() { CommonDefine::SetIsUnlockAttackMode(true); }

void TitleManager::Start() {
  // 1-2. The options panel closed, its switches showing what is stored.
  Show(_optionPanel, false);
  Show(CreditPanel, false);
  if (_musicToggle) _musicToggle->Set(Sound().canPlayMusic(), false);
  if (_soundToggle) _soundToggle->Set(Sound().canPlaySound(), false);
  if (_vibrateToggle) _vibrateToggle->Set(CommonDefine::IsVibrate(), false);
  // 3. The vibration switch taking its stored state doesn't buzz.
  _isFirstTime = true;
  // 4. The main theme.
  if (Sound().PlayingMusicName != AudiosName::MUSIC_8) Sound().PlayMusic(AudiosName::MUSIC_8);
  // 5-6. The mode buttons are open.
  CanTouch = true;
  const bool open = CommonDefine::IsUnlockAttackMode();
  Show(_lblClearAll, !open);
  if (_btnTimeAttack) _btnTimeAttack->SetEnabled(open);
}

void TitleManager::EnterMode(bool timeAttack) {
  // Tested before CanTouch is lowered, so that the player can try again once connected.
  if (Network::Reachability() == NetworkReachability::NotReachable) {
    NativeShare::MessageBox("Connection error", "Please check your network connection.");
    return;
  }
  if (!CanTouch) return;
  // Only Start raises this again, so once a mode is chosen, further mode touches on this screen do
  // nothing.
  CanTouch = false;
  TitleEvent(timeAttack ? "Time_Attack_Touched" : "Normal_Touched");
  // The mode and the current stage must both be set before the fade: SelectManager::Awake reads
  // the stored stage, and uses the mode to choose which unlocked stage applies.
  AdsvertMachine::Instance()->CurrentGameMode = timeAttack ? GameMode::TimeAttack : GameMode::Normal;
  CommonDefine::SetCurrentStage(timeAttack ? CommonDefine::GetUnlockStageAttackMode() : CommonDefine::GetUnlockedStage());
  ButtonSound();
  SceneTransition::Instance()->TransitionFade(SceneName::SELECTSCENE, kToSelectFade);
}

void TitleManager::StartGameTouched() { EnterMode(false); }
void TitleManager::TimeAttackTouched() { EnterMode(true); }

void TitleManager::GameOptionTouched() {
  TitleEvent("Option_Touched");
  ButtonSound();
  Show(_optionPanel, true);
}

void TitleManager::CloseOptionTouched() {
  ButtonSound();
  Show(_optionPanel, false);
}

void TitleManager::RankingTouched() {
  ButtonSound();
  Leaderboard::Show(CommonDefine::Key_LeaderBoard_ID);
}

// The switches read their own state, not the argument.
void TitleManager::MusicToggle(bool) {
  TitleEvent("Music_Touched");
  if (!_musicToggle) return;
  const bool on = _musicToggle->value();
  ButtonSound();
  // The permission is set before PlayMusic, so that the theme is asked for under the new setting.
  // It is started only if it isn't already named as the music playing.
  Sound().setCanPlayMusic(on);
  if (!on) {
    Sound().stopMusic();
  } else if (Sound().PlayingMusicName != AudiosName::MUSIC_8) {
    Sound().PlayMusic(AudiosName::MUSIC_8);
  }
}

void TitleManager::SoundToggle(bool) {
  TitleEvent("Sound_Touched");
  if (!_soundToggle) return;
  // Set before the click, so that the click is played under the new setting.
  Sound().setCanPlaySound(_soundToggle->value());
  ButtonSound();
}

void TitleManager::VibrateToggle(bool) {
  TitleEvent("Vibrate_Touched");
  if (!_vibrateToggle) return;
  const bool on = _vibrateToggle->value();
  CommonDefine::setVibrate(on);
  // The first switch-on after Start only clears _isFirstTime; later ones vibrate. Switching off
  // leaves the flag alone.
  if (on) {
    if (!_isFirstTime) CustomVibration::Vibrate();
    _isFirstTime = false;
  }
  ButtonSound();
}

void TitleManager::CreditTouched() {
  ButtonSound();
  Show(CreditPanel, true);
  // The main buttons make way for the credits; CloseCredit undoes both steps.
  Show(ButtonsContent, false);
}

void TitleManager::CloseCredit() {
  ButtonSound();
  Show(CreditPanel, false);
  Show(ButtonsContent, true);
}

void TitleManager::QuitTouched() { Application::Quit(); }

// CanTouch and _isFirstTime aren't declared, as Start sets them.
void TitleManager::DeclareFields(FieldVisitor& f) {
  f.Field("_optionPanel", _optionPanel);
  f.Field("_musicToggle", _musicToggle);
  f.Field("_soundToggle", _soundToggle);
  f.Field("_vibrateToggle", _vibrateToggle);
  f.Field("_btnTimeAttack", _btnTimeAttack);
  f.Field("_lblClearAll", _lblClearAll);
  f.Field("ButtonsContent", ButtonsContent);
  f.Field("CreditPanel", CreditPanel);
}

}  // namespace murkwell
