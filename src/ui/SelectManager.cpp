/*
 * Runs the stage select from the stored progress of the current game mode. Awake reads the
 * unlocked stage, on which Start bases the page shown, the preview fish and the automatic popup.
 * Both popup forms go through OpenPopupOn, which stores the chosen stage; the browsing handlers
 * read it back from CommonDefine, and ContinueTouched loads the game scene. CanTouch guards play,
 * reopening and reset: it turns true when the popup has faded in, on closing, or when the reset
 * question opens, and false once a guarded action goes ahead.
 */
#include "ui/SelectManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "core/LoadingManager.h"
#include "core/Names.h"
#include "core/SceneTransition.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "platform/device/Device.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Picture.h"
#include "platform/ui/UiTween.h"
#include "play/CounterAttackMode.h"
#include "services/AdsvertMachine.h"
#include "services/SoundManager.h"
#include "ui/AuthoredStages.h"
#include "ui/NativeShare.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SelectManager);
MURKWELL_REGISTER_ACTION(SelectManager, SelectButtonTouched);
MURKWELL_REGISTER_ACTION(SelectManager, ClosePlayPopup);
MURKWELL_REGISTER_ACTION(SelectManager, ContinueTouched);
MURKWELL_REGISTER_ACTION(SelectManager, ContinueSelecTouched);
MURKWELL_REGISTER_ACTION(SelectManager, PreviousStageTouched);
MURKWELL_REGISTER_ACTION(SelectManager, NextStageTouched);
MURKWELL_REGISTER_ACTION(SelectManager, PreviousPageTouched);
MURKWELL_REGISTER_ACTION(SelectManager, NextPageTouched);
MURKWELL_REGISTER_ACTION(SelectManager, BackToMenuTouched);
MURKWELL_REGISTER_ACTION(SelectManager, ResetDataTouched);
MURKWELL_REGISTER_ACTION(SelectManager, AcceptResetTouched);
MURKWELL_REGISTER_ACTION(SelectManager, DecineResetTouched);

namespace {
constexpr float kPopupFade = 0.25f;
constexpr float kResetFade = 0.1f;
constexpr int kStagesPerPage = 20;
constexpr const char* kDescriptionFormat = "StageDescription/Select_Description_%02d";

SoundManager& Sound() { return *SoundManager::Instance(); }
void ButtonSound() { Sound().PlaySound(AudiosName::SE_BUTTON, false); }
void Show(const Ref<GameObject>& object, bool show) {
  if (object) object->SetActive(show);
}
bool TimeAttack() { return AdsvertMachine::Instance()->CurrentGameMode == GameMode::TimeAttack; }

// "mm:ss" of a number of seconds (the hours are not shown).
std::string MinutesSeconds(const char* prefix, float seconds) {
  // Fractions are dropped, negative values become 0, and the minutes wrap at the hour: 3675.8 s
  // gives 3675, then 61 % 60 = 1 and 3675 % 60 = 15, shown as "01:15".
  const int total = std::max(0, static_cast<int>(seconds));
  char text[64];
  std::snprintf(text, sizeof text, "%s%02d:%02d", prefix, total / 60 % 60, total % 60);
  return text;
}
}  // namespace

// --- set-up -----------------------------------------------------------------------------------

void SelectManager::Awake() {
  // 1. Where the player stands in this mode.
  _currentStage = CommonDefine::GetCurrentStage();
  _unlockedStage = TimeAttack() ? CommonDefine::GetUnlockStageAttackMode() : CommonDefine::GetUnlockedStage();

  // 2. All cleared: coming soon, and the way back to stage 1.
  const bool allCleared = _unlockedStage > CommonDefine::Max_Stage;
  // With 60 stages, allCleared needs an unlocked stage of 61; at 60 the last stage is still to be
  // played and the continue button stays.
  Show(_btnContinue, !allCleared);
  if (_lblCommingSoon) _lblCommingSoon->gameObject().SetActive(allCleared);
  Show(_btnResetData, allCleared);

  // 3. No reset question yet.
  Show(_panelResetData, false);
}

// _unlockedStage must already hold the value read in Awake. A fish lights up when its threshold is
// passed, not reached: with stage 8 unlocked none is lit, with 9 the first, with 17 the first two.
// The page comes from whole division by kStagesPerPage: stage 20 gives 19 / 20 = page 0, stage 21
// gives 20 / 20 = page 1. A value past the last stage is clamped, so the last stage's page is
// shown.
void SelectManager::Start() {
  // 1. No popup until asked (or until the automatic one).
  if (_playPopupPanel) _playPopupPanel->gameObject().SetActive(false);
  // 2. The automatic popup on the next stage to play.
  _autoPopup = StartRoutine(AutoPopup());
  // 3. The main theme.
  PlayBGMMusic();
  // 4. Nothing to play until a popup is open.
  CanTouch = false;
  // 5. The preview fish light up as the stages open.
  for (std::size_t k = 0; k < _listMockFish.size() && k < std::size(kPreviewThresholds); ++k)
    if (_listMockFish[k] && kPreviewThresholds[k] < _unlockedStage) _listMockFish[k]->color = Color::White();
  // 6. The time-attack clock.
  const bool attack = TimeAttack();
  if (_lblTimeAdd) _lblTimeAdd->gameObject().SetActive(attack);
  if (_lblTimeRemain) {
    _lblTimeRemain->gameObject().SetActive(attack);
    if (attack) _lblTimeRemain->text = MinutesSeconds("Total Time Clock: ", CounterAttackMode::GetTimeRemain());
  }
  // The page holding the next stage to play.
  ShowPage((std::clamp(_unlockedStage, 1, CommonDefine::Max_Stage) - 1) / kStagesPerPage);
}

// Opens the popup only if none is showing when the wait ends. SelectButtonTouched stops this
// routine, but PreviousStageTouched and NextStageTouched leave it running, so the test keeps it
// from replacing the stage they show. With all stages cleared, OpenPopupOn refuses _unlockedStage
// and nothing opens.
Routine SelectManager::AutoPopup() {
  co_await Wait(kAutoPopupDelay);
  if (!PopupOpen()) ShowPlayContent(_unlockedStage);
}

bool SelectManager::PopupOpen() const { return _playPopupPanel && _playPopupPanel->gameObject().activeSelf(); }

// --- pages ------------------------------------------------------------------------------------

void SelectManager::ShowPage(int page) {
  // With no pages the clamp below would have an upper bound of -1, under its lower one, which
  // std::clamp doesn't allow.
  if (_pages.empty()) return;
  _page = std::clamp(page, 0, static_cast<int>(_pages.size()) - 1);
  for (int i = 0; i < static_cast<int>(_pages.size()); ++i) Show(_pages[i], i == _page);
  if (_lblPage) _lblPage->text = "Page " + std::to_string(_page + 1) + " / " + std::to_string(_pages.size());
}

void SelectManager::PreviousPageTouched() {
  ButtonSound();
  ShowPage(_page - 1);
}

void SelectManager::NextPageTouched() {
  ButtonSound();
  ShowPage(_page + 1);
}

// Hides both page buttons whatever the page; they come back when ClosePlayPopup's fade ends.
void SelectManager::CheckEnableButtons() {
  Show(_buttonsPreviousPage, false);
  Show(_buttonsNextPage, false);
}

// --- the popup --------------------------------------------------------------------------------

void SelectManager::SelectButtonTouched(int levelIndex) {
  ButtonSound();
  ShowPlayContent(levelIndex);
  // Without this, a popup opened and closed again within kAutoPopupDelay would be followed by the
  // automatic one.
  StopRoutine(_autoPopup);
}

bool SelectManager::OpenPopupOn(int levelIndex) {
  // 1. Past the last stage there is nothing to show.
  if (levelIndex > CommonDefine::Max_Stage || levelIndex < 1) return false;
  // 2. The popup's sound.
  Sound().PlaySound(AudiosName::SE_PLAYPOPUP, false);
  // 3. The stage's description.
  if (levelIndex != LastStageShow) {
    // The old description goes before the new one is loaded, and the Ref is emptied so that a
    // failed load leaves none behind. A missing description gives only a warning: the popup still
    // opens, and showing the same stage again won't retry, as LastStageShow is set either way.
    if (StageDescription) Destroy(*StageDescription);
    StageDescription.reset();
    char path[80];
    std::snprintf(path, sizeof path, kDescriptionFormat, levelIndex);
    if (GameObject* source = Resources::Load(path); source && _popupContent) {
      GameObject& copy = Instantiate(*source, &_popupContent->transform());
      copy.SetActive(true);
      StageDescription = copy;
    } else if (!source) {
      Log::Warning(std::string("SelectManager: no stage description at ") + path);
    }
  }
  // 4. This is now the stage to play.
  _currentStage = LastStageShow = levelIndex;
  // ContinueTouched tests _currentStage, while the browsing handlers and ContinueSelecTouched read
  // the stored value, so both are set together.
  CommonDefine::SetCurrentStage(levelIndex);
  if (_lblPopupTitle) _lblPopupTitle->text = "Stage " + std::to_string(levelIndex);
  // A stage not written yet can be read about, not played.
  Show(_btnPlay, levelIndex <= AuthoredStages::Last());
  return true;
}

void SelectManager::ShowPlayContent(int levelIndex) {
  if (!OpenPopupOn(levelIndex)) return;
  // 5. Fade in; play may be touched once it is in.
  if (_playPopupPanel) {
    _playPopupPanel->alpha = 0;
    _playPopupPanel->gameObject().SetActive(true);
    auto& fade = AlphaTween::Begin(_playPopupPanel->gameObject(), kPopupFade, 1);
    fade.from = 0;
    // The popup fades in and out on the same object, so handlers from an earlier fade are cleared;
    // one left by ClosePlayPopup would hide the popup again after it had faded in.
    fade.onFinished.Clear();
    fade.onFinished.Add([this] { CanTouch = true; }, this);
  }
  // 6-7. The page buttons make way; the time the stage adds.
  CheckEnableButtons();
  if (_lblTimeAdd) _lblTimeAdd->text = MinutesSeconds("New Time Added: ", CounterAttackMode::GetAddTimeForStage(levelIndex));
}

void SelectManager::ShowPlayContentWithOutAnim(int levelIndex) {
  if (!OpenPopupOn(levelIndex)) return;
  if (_playPopupPanel) {
    // A fade still running would go on changing alpha, so it is switched off before alpha is set
    // to full.
    if (auto* fade = _playPopupPanel->gameObject().GetComponent<AlphaTween>()) fade->SetEnabled(false);
    _playPopupPanel->alpha = 1;
    _playPopupPanel->gameObject().SetActive(true);
  }
  CheckEnableButtons();
}

void SelectManager::ClosePlayPopup() {
  CanTouch = true;
  ButtonSound();
  if (!_playPopupPanel) return;
  GameObject& popup = _playPopupPanel->gameObject();
  auto& fade = AlphaTween::Begin(popup, kPopupFade, 0);
  fade.onFinished.Clear();
  Ref<GameObject> ref(&popup);
  fade.onFinished.Add([this, ref] {
    if (ref) ref->SetActive(false);
    // The page buttons come back with the stage list.
    Show(_buttonsPreviousPage, true);
    Show(_buttonsNextPage, true);
  }, this);
}

void SelectManager::ContinueTouched() {
  // The network test comes first, so a touch without a connection leaves CanTouch as it was and
  // can be repeated.
  if (Network::Reachability() == NetworkReachability::NotReachable) {
    NativeShare::MessageBox("Connection error", "Please check your network connection.");
    return;
  }
  if (!CanTouch) return;
  if (_currentStage > AuthoredStages::Last()) return;  // coming soon: nothing to load
  CanTouch = false;
  ButtonSound();
  const char* scene = TimeAttack() ? SceneName::GAMESCENE_ATTACK : SceneName::GAMESCENE;
  if (LoadingManager* loading = LoadingManager::Instance()) {
    loading->StartLoadScene(scene);
  } else {
    Log::Error(std::string("SelectManager: no loading screen; loading ") + scene + " at once");
    Engine::Current().LoadScene(scene);
  }
}

void SelectManager::ContinueSelecTouched() {
  if (!CanTouch) return;
  CanTouch = false;
  ButtonSound();
  ShowPlayContent(CommonDefine::GetCurrentStage());
}

void SelectManager::PreviousStageTouched() {
  ButtonSound();
  ShowPlayContentWithOutAnim(std::max(CommonDefine::GetCurrentStage() - 1, 1));
}

void SelectManager::NextStageTouched() {
  ButtonSound();
  // Browsing stops at the next stage to play: with stage 12 unlocked, next on 12 gives min(13, 12)
  // = 12. When all stages are cleared, the limit is Max_Stage.
  const int last = std::min(_unlockedStage, CommonDefine::Max_Stage);
  ShowPlayContentWithOutAnim(std::min(CommonDefine::GetCurrentStage() + 1, last));
}

void SelectManager::BackToMenuTouched() {
  ButtonSound();
  if (LoadingManager* loading = LoadingManager::Instance()) {
    loading->StartLoadScene(SceneName::TITLE);
  } else {
    Engine::Current().LoadScene(SceneName::TITLE);
  }
}

// --- reset ------------------------------------------------------------------------------------

void SelectManager::ResetDataTouched() {
  // AcceptResetTouched does nothing while CanTouch is false, and with all stages cleared no
  // automatic popup has opened to raise it.
  CanTouch = true;
  ButtonSound();
  Show(_panelResetData, true);
}

void SelectManager::AcceptResetTouched() {
  if (!CanTouch) return;
  CanTouch = false;
  ButtonSound();
  // Only this mode starts over; the other mode, the current stage and the food bank stay.
  if (TimeAttack()) {
    CommonDefine::SetUnlockStageAttackMode(1);
  } else {
    CommonDefine::SetUnlockedStage(1);
  }
  // Fades to this same scene, so that a new Awake reads the unlocked stage just stored;
  // _unlockedStage here still has the old value.
  SceneTransition::Instance()->TransitionFade(SceneName::SELECTSCENE, kResetFade);
}

void SelectManager::DecineResetTouched() {
  ButtonSound();
  Show(_panelResetData, false);
}

void SelectManager::PlayBGMMusic() {
  if (Sound().PlayingMusicName == AudiosName::MUSIC_8) return;
  Sound().StopAllSounds();
  Sound().stopMusic();
  Sound().PlayMusic(AudiosName::MUSIC_8);
}

// StageDescription, CanTouch and the private members are left out, as they get their values while
// the screen runs.
void SelectManager::DeclareFields(FieldVisitor& f) {
  f.Field("LastStageShow", LastStageShow);
  f.Field("_playPopupPanel", _playPopupPanel);
  f.Field("_popupContent", _popupContent);
  f.Field("_buttonsPreviousPage", _buttonsPreviousPage);
  f.Field("_buttonsNextPage", _buttonsNextPage);
  f.Field("_btnContinue", _btnContinue);
  f.Field("_lblCommingSoon", _lblCommingSoon);
  f.Field("_listMockFish", _listMockFish);
  f.Field("_lblTimeRemain", _lblTimeRemain);
  f.Field("_lblTimeAdd", _lblTimeAdd);
  f.Field("_btnResetData", _btnResetData);
  f.Field("_panelResetData", _panelResetData);
  f.Field("_pages", _pages);
  f.Field("_lblPage", _lblPage);
  f.Field("_btnPlay", _btnPlay);
  f.Field("_lblPopupTitle", _lblPopupTitle);
}

}  // namespace murkwell
