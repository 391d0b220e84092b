/*
 * Drives the HUD of the game scene: bars, score, frenzy words, pause panel and end screens. Start
 * loads the stage on top of this scene, and when its manager announces itself JoinStage hands over
 * the HUD's labels and subscribes to the stage's reports; LeaveStage undoes the subscriptions.
 * Handlers that leave the scene mostly share CanTouch, so that one touch counts. Pausing stops
 * both the time scale and the manager's IsPlayingGame, and resuming has to restore both. The
 * game-over canvas comes in two forms: with a GameOverUi, which decides about its own buttons, or
 * plain, when OfferContinue does it here.
 */
#include "ui/GameUIManager.h"

#include <algorithm>
#include <string>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "core/LoadingManager.h"
#include "core/Names.h"
#include "core/SceneTransition.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Toggle.h"
#include "play/GameManager.h"
#include "play/Counter.h"
#include "play/CounterAttackMode.h"
#include "play/PlayerController.h"
#include "services/AdsvertMachine.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"
#include "ui/AuthoredStages.h"
#include "ui/FishHubController.h"
#include "ui/EffectManager.h"
#include "ui/GameOverUi.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(GameUIManager);
MURKWELL_REGISTER_ACTION(GameUIManager, OptionsTouched);
MURKWELL_REGISTER_ACTION(GameUIManager, ResumeTouched);
MURKWELL_REGISTER_ACTION(GameUIManager, TitleTouched);
MURKWELL_REGISTER_ACTION(GameUIManager, SelectTouched);
MURKWELL_REGISTER_ACTION(GameUIManager, ExcuteSelect);
MURKWELL_REGISTER_ACTION(GameUIManager, QuitTouched);
MURKWELL_REGISTER_ACTION(GameUIManager, RetryTouched);
MURKWELL_REGISTER_ACTION(GameUIManager, ContinueGameOverTouched);
MURKWELL_REGISTER_ACTION(GameUIManager, ContinueGameClearTouched);
MURKWELL_REGISTER_ACTION(GameUIManager, SoundToggle);
MURKWELL_REGISTER_ACTION(GameUIManager, MusicToggle);
MURKWELL_REGISTER_ACTION(GameUIManager, VibrateToggle);
MURKWELL_REGISTER_ACTION(GameUIManager, UseJoyStickToggle);
MURKWELL_REGISTER_ACTION(GameUIManager, UseSwipeToggle);
MURKWELL_REGISTER_ACTION(GameUIManager, ToggleJoystickSpeed);
MURKWELL_REGISTER_ACTION(GameUIManager, TestGameClear);

namespace {
constexpr const char* kFrenzyWord = "MADNESS";
// One fewer than the word has letters: steps 0 to 5 show one to six letters, so a word in progress
// stays distinct from a completed one.
constexpr int kFrenzyStepsPerWord = 6;
constexpr const char* kContinueFormat = "x";  // "x{0}"
// These texts are compared with the actions bound to the buttons, which is how the continue and
// next-stage buttons are told from the rest. They have to match the handlers' registered names, or
// the buttons are no longer found.
constexpr const char* kContinueAction = "GameUIManager.ContinueGameOverTouched";
constexpr const char* kNextStageAction = "GameUIManager.ContinueGameClearTouched";
constexpr const char* kClearNextAction = "GameClearUI.ContinueGameClearTouched";

// The ability bar runs from red at empty to yellow at two thirds.
constexpr float kAbilityTintSpeed = 1.5f;
constexpr float kAbilityGreen = 235.0f / 255.0f;
constexpr float kAbilityBlue = 4.0f / 255.0f;

constexpr float kMenuFade = 0.2f;
constexpr float kNextStageFade = 0.15f;
constexpr float kContinueWait = 0.25f;  // real time: the continue comes while play is stopped

SoundManager& Sound() { return *SoundManager::Instance(); }
void ButtonSound() { Sound().PlaySound(AudiosName::SE_BUTTON, false); }
void FadeTo(const char* scene, float duration) { SceneTransition::Instance()->TransitionFade(scene, duration); }

// The stage's manager, when a stage is loaded (asked quietly: the HUD also runs without one).
GameManager* Manager() { return FindObjectOfType<GameManager>() ? GameManager::Instance() : nullptr; }

void Show(const Ref<GameObject>& object, bool show) {
  if (object) object->SetActive(show);
}

std::string ContinueText(int left) { return kContinueFormat + std::to_string(left); }
}  // namespace

// --- scene start ------------------------------------------------------------------------------

void GameUIManager::Start() {
  // 1. The switches show what is stored.
  if (MusicToggleObj) MusicToggleObj->Set(Sound().canPlayMusic(), false);
  if (SoundToggleObj) SoundToggleObj->Set(Sound().canPlaySound(), false);
  if (VibrateToggleObj) VibrateToggleObj->Set(CommonDefine::IsVibrate(), false);

  // 2. No pause panel.
  Show(_optionPanel, false);

  // 3. The stage itself, on top of this scene.
  if (!IsDevMode) Engine::Current().LoadScene(SceneName::GAME(CommonDefine::GetCurrentStage()), LoadSceneMode::Additive);

  // 4. Empty bars; the empty ability tint is remembered.
  UpdateGrownProcess(0);
  // Has to come before the colour is remembered: it turns the bar to the empty tint, pure red,
  // where the scene's own colour would be kept otherwise.
  UpdateAbilityProcess(0);
  if (_sliderAbility) StartAbilityColor = _sliderAbility->color;

  // 5. One continue for this play of the stage.
  _currentTimeGameOver = CommonDefine::Max_Time_Continue;
  if (LblContinueTime) LblContinueTime->text = ContinueText(_currentTimeGameOver);

  // 6. The check mark on the stored control type.
  CheckToogleList(CommonDefine::Control());
}

void GameUIManager::OnEnable() {
  CommonDefine::UpdateControl().Add([this](ControlType type) { CheckToogleList(type); }, this);
  // Must be in place before the stage that Start loads announces itself, or JoinStage would miss
  // it. The second argument names the owner, by which OnDisable takes the handlers off again.
  GameManager::Starting.Add([this](GameManager& gm) { JoinStage(gm); }, this);
}

void GameUIManager::OnDisable() {
  CommonDefine::UpdateControl().RemoveOwner(this);
  GameManager::Starting.RemoveOwner(this);
  // The handlers hold a bare pointer to this HUD, so they all have to come off here. The player's
  // is separate, because AddListener tracks its source in _uplevelSource and LeaveStage doesn't
  // touch it.
  LeaveStage();
  if (_uplevelSource) _uplevelSource->Uplevel.RemoveOwner(this);
  _uplevelSource.reset();
}

// --- the stage's start --------------------------------------------------------------------------

void GameUIManager::JoinStage(GameManager& gm) {
  // Drops the subscriptions to the stage joined before, so a stage that starts again doesn't
  // report twice.
  LeaveStage();
  gm.JoinHud(this);
  _stage = gm;

  // 1. The fish hub hears the player grow.
  AddListener();

  // 2. The effects get their label template and the warning mark with its arrow.
  if (EffectManager* effects = gm.Effects()) {
    effects->SetScoreText(ScoreText.get());
    effects->SetWarningText(WarningText.get(), ArrowObj.get());
  }

  // 3. The score label.
  gm.LblScore = LabelScore;

  // 4. Whichever goal counter the game scene has.
  InitCounter();

  // 5. What the stage reports from now on.
  gm.GrownProcessChanged.Add([this](float value) { UpdateGrownProcess(value); }, this);
  gm.AbilityProcessChanged.Add([this](float value) { UpdateAbilityProcess(value); }, this);
  gm.FrenzyTextChanged.Add([this](int level, int current) { UpdateFrenzyText(level, current); }, this);
  gm.TutorialAsked.Add([this] { CheckShowTutorial(); }, this);
  gm.GameClearShown.Add([this] { ShowGameClear(); }, this);
  gm.GameOverShown.Add([this](bool show) { ShowGameOver(show); }, this);
}

void GameUIManager::LeaveStage() {
  GameManager* gm = _stage.get();
  // Forgotten before the check, so a second call finds nothing to do. If the manager is already
  // gone, there are no events left to unsubscribe from.
  _stage.reset();
  if (!gm) return;
  gm->GrownProcessChanged.RemoveOwner(this);
  gm->AbilityProcessChanged.RemoveOwner(this);
  gm->FrenzyTextChanged.RemoveOwner(this);
  gm->TutorialAsked.RemoveOwner(this);
  gm->GameClearShown.RemoveOwner(this);
  gm->GameOverShown.RemoveOwner(this);
}

// --- called by the stage ----------------------------------------------------------------------

void GameUIManager::InitCounter() {
  // Both counters are optional and each is set up on its own, so a scene may link one, both or
  // neither.
  if (BonusCounter) BonusCounter->InitCounter();
  if (CounterAttackMode) CounterAttackMode->InitCounter();
}

void GameUIManager::AddListener() {
  GameManager* gm = Manager();
  PlayerController* player = gm ? gm->Player() : nullptr;
  // Without a player the rest of the HUD still works; only the growth bubble in the fish hub stays
  // as it is.
  if (!player) {
    Log::Warning("GameUIManager: the stage has no player; the fish hub will not hear it grow");
    return;
  }
  if (_uplevelSource) _uplevelSource->Uplevel.RemoveOwner(this);  // never twice
  player->Uplevel.Add([this](FishSize size) { UpLevel(size); }, this);
  _uplevelSource = player;
}

void GameUIManager::UpLevel(FishSize size) {
  if (FishHub) FishHub->UpdateBubble(ToInt(size));
}

void GameUIManager::UpdateGrownProcess(float value) {
  if (_sliderGrownth) _sliderGrownth->fillAmount = value;
}

void GameUIManager::UpdateAbilityProcess(float value) {
  if (!_sliderAbility) return;
  _sliderAbility->fillAmount = value;
  // The tint is full before the bar is: a value of 0.5 gives t = 0.75, and from two thirds on t
  // stays at 1 while the fill goes on growing.
  const float t = std::clamp(value * kAbilityTintSpeed, 0.0f, 1.0f);
  _sliderAbility->color = Color{1, t * kAbilityGreen, t * kAbilityBlue, 1};
}

// With frenzyLevel 1 and currentLevel 8, the first label reads MADNESS, the second shows step 8 %
// 6 = 2, which is MAD, and later ones are hidden. A frenzyLevel below 0 hides them all.
void GameUIManager::UpdateFrenzyText(int frenzyLevel, int currentLevel) {
  for (int i = 0; i < static_cast<int>(ListFrenzyText.size()); ++i) {
    Label* label = ListFrenzyText[i].get();
    if (!label) continue;
    if (i > frenzyLevel) {
      label->gameObject().SetActive(false);
      continue;
    }
    label->gameObject().SetActive(true);
    // Only a completed word reads in full; the one being built grows a letter per step.
    label->text = i < frenzyLevel ? kFrenzyWord : GetFrenzyTextByIndex(currentLevel % kFrenzyStepsPerWord);
  }
}

std::string GameUIManager::GetFrenzyTextByIndex(int value) const {
  const std::string word = kFrenzyWord;
  // Step 0 already shows one letter. The clamp keeps the length within the word: a value of -1
  // gives an empty text, 6 or more the whole word.
  const int letters = std::clamp(value + 1, 0, static_cast<int>(word.size()));
  return word.substr(0, letters);
}

void GameUIManager::ShowGameOver(bool show) {
  // The hub and the game-over canvas take turns, so hiding the canvas brings the hub back by
  // itself.
  if (FishHub) FishHub->gameObject().SetActive(!show);
  if (show) ShowFinalScore();
  Show(GameOverCanvas, show);
  // A plain game-over screen (no GameOverUi) offers its continue while one is left.
  if (show && !(GameOverCanvas && GameOverCanvas->GetComponent<GameOverUi>())) OfferContinue();
}

void GameUIManager::ShowFinalScore() {
  // The last pop-ups may still be flying: the score label shows the final score at once.
  if (GameManager* gm = Manager(); gm && LabelScore) LabelScore->text = std::to_string(gm->GetScore());
}

void GameUIManager::ShowGameClear() {
  if (FishHub) FishHub->gameObject().SetActive(false);
  ShowFinalScore();
  Show(GameClearCanvas, true);
  // No next-stage button after the last stage there is.
  if (!GameClearCanvas) return;
  const bool more = CommonDefine::GetCurrentStage() < AuthoredStages::Last();
  // Hidden buttons are searched too, so each showing sets the state afresh. GameClearUI later
  // collects only the buttons that are still switched on, which is why hiding them here lasts
  // through its title effect.
  for (Button* button : GameClearCanvas->GetComponentsInChildren<Button>(true))
    if (std::any_of(button->onClickActions.begin(), button->onClickActions.end(),
                    [](const ActionBinding& b) { return b.method == kNextStageAction || b.method == kClearNextAction; }))
      button->gameObject().SetActive(more);
}

void GameUIManager::CheckShowTutorial() {
  const bool firstStage = CommonDefine::GetCurrentStage() == 1;
  // Only the first stage is frozen behind the panel. On the others the time scale is left alone
  // and the panel is just kept hidden.
  if (firstStage) Time::SetTimeScale(0);
  Show(_tutorialPanel, firstStage);
}

// --- the pause panel --------------------------------------------------------------------------

void GameUIManager::OptionsTouched() {
  GameManager* gm = Manager();
  if (gm && gm->IsGameEnd) return;  // nothing to pause once the stage is won or lost

  AdsvertMachine::LogEvent("Options_Touched");
  ButtonSound();
  Sound().PauseMusic();
  Time::SetTimeScale(0);
  Show(_optionPanel, true);
  // Resuming gives play back only if there was play to give back (a pause during the drop-in
  // must not start the stage early).
  _wasPlayingBeforePause = gm && gm->IsPlayingGame;
  // Comes after the flag has been saved above; the other way round, resuming would find false and
  // play would not go on.
  if (gm) gm->IsPlayingGame = false;
}

// Goes by the panel's own flag, and counts as closed when no panel is linked.
bool GameUIManager::PauseOpen() const { return _optionPanel && _optionPanel->activeSelf(); }

void GameUIManager::ResumeTouched() {
  AdsvertMachine::LogEvent("Options", "Resume", 1);
  Sound().ResumeMusic();
  ButtonSound();
  Time::SetTimeScale(1);
  Show(_optionPanel, false);
  // Gives back the state saved by OptionsTouched and not simply true, so a stage paused before
  // play began goes on waiting.
  if (GameManager* gm = Manager()) gm->IsPlayingGame = _wasPlayingBeforePause;
}

void GameUIManager::TitleTouched() {
  AdsvertMachine::LogEvent("Options", "Title", 1);
  Sound().ResumeMusic();
  ButtonSound();
  // The time scale doesn't belong to the scene, so the 0 set by the pause has to be undone before
  // leaving or it would follow the player to the title.
  Time::SetTimeScale(1);
  Show(_optionPanel, false);
  FadeTo(SceneName::TITLE, kMenuFade);
}

void GameUIManager::SelectTouched() {
  // The first touch locks the HUD's other guarded handlers as well. Nothing in this code opens the
  // lock again, which suits handlers that all end in a scene change.
  if (!CanTouch) return;
  CanTouch = false;
  Time::SetTimeScale(1);
  AdsvertMachine::LogEvent("Options", "Select", 1);
  Show(_optionPanel, false);
  ShowGameOverButtons(false);
  ExcuteSelect();
}

// The way out without the CanTouch check: SelectTouched calls it after taking the lock, and it is
// registered as an action that a button can use directly.
void GameUIManager::ExcuteSelect() {
  Sound().ResumeMusic();
  ButtonSound();
  Time::SetTimeScale(1);
  FadeTo(SceneName::SELECTSCENE, kMenuFade);
}

void GameUIManager::QuitTouched() {
  if (!CanTouch) return;
  CanTouch = false;
  AdsvertMachine::LogEvent("Quit_Touched");
  FadeTo(SceneName::SELECTSCENE, kMenuFade);
}

void GameUIManager::SoundToggle() {
  if (!SoundToggleObj) return;
  // Stored before the click is played, so switching sound on is confirmed by a click.
  Sound().setCanPlaySound(SoundToggleObj->value());
  ButtonSound();  // silent when sound was just switched off
}

void GameUIManager::MusicToggle() {
  if (!MusicToggleObj) return;
  const bool on = MusicToggleObj->value();
  ButtonSound();
  Sound().setCanPlayMusic(on);
  if (on) {
    // Turning music on starts the stage's tune afresh, since turning it off stopped the music
    // altogether. Without a stage only the setting changes.
    if (GameManager* gm = Manager()) gm->PlayBGMMusic();
  } else {
    Sound().stopMusic();
  }
}

void GameUIManager::VibrateToggle() {
  if (!VibrateToggleObj) return;
  const bool on = VibrateToggleObj->value();
  ButtonSound();
  CommonDefine::setVibrate(on);
  // A short buzz confirms the choice, and only when it was switched on.
  if (on) CustomVibration::Vibrate();
}

void GameUIManager::UseJoyStickToggle() {
  ButtonSound();
  // The check mark is not moved here; that is left to the control listener added in OnEnable, so
  // that it follows changes made elsewhere too.
  CommonDefine::SetControlType(ControlType::JoySticks);
}

void GameUIManager::UseSwipeToggle() {
  ButtonSound();
  CommonDefine::SetControlType(ControlType::Swipe);
}

void GameUIManager::ToggleJoystickSpeed(int value) {
  ButtonSound();
  // The button passes the control type as its number, which is also the index that CheckToogleList
  // looks up.
  CommonDefine::SetControlType(static_cast<ControlType>(value));
}

void GameUIManager::CheckToogleList(ControlType type) {
  // The number of the control type is the index into _listToogle, so the buttons must be linked in
  // the order of the enum. A type without a button leaves the mark where it was.
  const int index = ToInt(type);
  if (index < 0 || index >= static_cast<int>(_listToogle.size()) || !_listToogle[index]) {
    Log::Warning("GameUIManager: no control-type button for control type " + std::to_string(index));
    return;
  }
  // Local positions are copied, which puts the mark on the button as long as both lie under the
  // same parent.
  if (_imgCheck) _imgCheck->transform().SetLocalPosition(_listToogle[index]->transform().localPosition());
}

// --- the end screens --------------------------------------------------------------------------

void GameUIManager::RetryTouched() {
  if (!CanTouch) return;
  CanTouch = false;
  ShowGameOverButtons(false);
  const bool timeAttack = AdsvertMachine::Instance()->CurrentGameMode == GameMode::TimeAttack;
  LoadingManager* loading = LoadingManager::Instance();
  // Time attack has a game scene of its own; a retry has to pick the one for the current mode, or
  // the stage would restart under the other mode's HUD.
  const char* scene = timeAttack ? SceneName::GAMESCENE_ATTACK : SceneName::GAMESCENE;
  // The loading screen is the usual way. Without one the scene is loaded directly, since CanTouch
  // is already off and the player would be stuck on this screen otherwise.
  if (loading) {
    loading->StartLoadScene(scene);
  } else {
    Log::Error(std::string("GameUIManager: no loading screen to retry through; loading ") + scene + " at once");
    Engine::Current().LoadScene(scene);
  }
}

void GameUIManager::ContinueGameOverTouched() {
  // The continue is granted at once.
  ShowGameOver(false);
  // This count serves the plain screen and the label here. A GameOverUi keeps its own, which it
  // lowers when it is shown and not when a continue is taken.
  --_currentTimeGameOver;
  if (LblContinueTime) LblContinueTime->text = ContinueText(_currentTimeGameOver);
  AdsvertMachine::LogEvent("Continue_GameOver", "Rewarded_Sucess_Stage", 1);
  ShowGameOver(false);
  StartRoutine(ReviveAfterContinue());
}

Routine GameUIManager::ReviveAfterContinue() {
  // Counted in real time, because a wait in game time would not end while the time scale is 0.
  co_await WaitRealtime(kContinueWait);
  if (FishHub) FishHub->gameObject().SetActive(true);
  ShowGameOverButtons(true);  // ready for a later game over
  Sound().ResumeMusic();
  if (GameManager* gm = Manager()) {
    gm->RevivePlayer();
    // The game-over tune gives way to the stage's again.
    if (Sound().PlayingMusicName == AudiosName::MUSIC_GAME_OVER) gm->PlayBGMMusic();
  }
}

void GameUIManager::ContinueGameClearTouched() {
  if (!CanTouch) return;
  CanTouch = false;
  // Measured against the last authored stage, the same limit by which ShowGameClear hides the
  // button. With 20 stages, 19 leads on to 20, and 20 leads to the title.
  if (CommonDefine::GetCurrentStage() >= AuthoredStages::Last()) {
    // The last stage there is: the game ends here, back on the title.
    AdsvertMachine::LogEvent("GameClear", "AllClear", 1);
    FadeTo(SceneName::TITLE, kNextStageFade);
    return;
  }
  AdsvertMachine::LogEvent("GameClear_NextStage");
  // Stored before the fade begins, so the select scene already finds the new stage.
  CommonDefine::SetCurrentStage(CommonDefine::GetCurrentStage() + 1);
  FadeTo(SceneName::SELECTSCENE, kNextStageFade);
}

void GameUIManager::ShowGameOverButtons(bool show) {
  if (!GameOverCanvas) return;
  if (auto* screen = GameOverCanvas->GetComponent<GameOverUi>()) {
    screen->ShowButtons(show);
    return;
  }
  // The plain game-over screen: every button under it, the continue only while one is left.
  for (Button* button : GameOverCanvas->GetComponentsInChildren<Button>(true)) button->gameObject().SetActive(show);
  // Has to follow the loop, which has just shown every button including the continue; this hides
  // it again when none may be offered.
  if (show) OfferContinue();
}

bool GameUIManager::ContinueOffered() const {
  // None on a bonus stage, and none once the time-attack clock has nothing left to give.
  if (_currentTimeGameOver <= 0 || Counter::IsBonusStage(CommonDefine::GetCurrentStage())) return false;
  // Without a linked clock the stage isn't timed and the count alone decides. With one, a continue
  // at 0 seconds would revive the player into a stage already out of time.
  return !CounterAttackMode || CounterAttackMode->GetRemainSecond() > 0;
}

void GameUIManager::OfferContinue() {
  if (!GameOverCanvas) return;
  const bool left = ContinueOffered();
  for (Button* button : GameOverCanvas->GetComponentsInChildren<Button>(true)) {
    // One matching action is enough, so a continue button may carry further actions. The others
    // are left as they are, which lets ShowGameOver call this without touching leave and retry.
    const bool isContinue = std::any_of(button->onClickActions.begin(), button->onClickActions.end(),
                                        [](const ActionBinding& b) { return b.method == kContinueAction; });
    if (isContinue) button->gameObject().SetActive(left);
  }
}

// --- development aids -------------------------------------------------------------------------

void GameUIManager::TestGameClear() {
  // Goes through the manager's own GameClear, so a test win takes the same path as a real one;
  // without a stage it does nothing.
  if (GameManager* gm = Manager()) gm->GameClear();
}

void GameUIManager::AssignDesiredPlayerPosPoint(Vector3 pos) {
  if (!TestObj) return;
  // Under a parent the point is projected into the parent's space and set as a local position; at
  // the root the marker serves as its own reference and the world position is set.
  if (Transform* parent = TestObj->parent()) {
    TestObj->SetLocalPosition(ProjectToUI(pos, *parent));
  } else {
    TestObj->SetPosition(ProjectToUI(pos, *TestObj));
  }
}

void GameUIManager::DeclareFields(FieldVisitor& f) {
  f.Field("GameOverCanvas", GameOverCanvas);
  f.Field("GameClearCanvas", GameClearCanvas);
  f.Field("_optionPanel", _optionPanel);
  f.Field("SoundToggleObj", SoundToggleObj);
  f.Field("MusicToggleObj", MusicToggleObj);
  f.Field("VibrateToggleObj", VibrateToggleObj);
  f.Field("FishHub", FishHub);
  f.Field("BonusCounter", BonusCounter);
  f.Field("CounterAttackMode", CounterAttackMode);
  f.Field("_sliderGrownth", _sliderGrownth);
  f.Field("_sliderAbility", _sliderAbility);
  f.Field("StartAbilityColor", StartAbilityColor);
  f.Field("ListFrenzyText", ListFrenzyText);
  f.Field("ScoreText", ScoreText);
  f.Field("LabelScore", LabelScore);
  f.Field("WarningText", WarningText);
  f.Field("ArrowObj", ArrowObj);
  f.Field("LblContinueTime", LblContinueTime);
  // Declared like the other fields, but a value from the scene doesn't last: Start overwrites it
  // with Max_Time_Continue.
  f.Field("_currentTimeGameOver", _currentTimeGameOver);
  f.Field("IsDevMode", IsDevMode);
  f.Field("CanTouch", CanTouch);
  f.Field("TestObj", TestObj);
  f.Field("_listToogle", _listToogle);
  f.Field("_imgCheck", _imgCheck);
  f.Field("_tutorialPanel", _tutorialPanel);
}

}  // namespace murkwell
