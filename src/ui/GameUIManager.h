#pragma once
// The HUD of the game scene ("GameScene", "GameScene_Attack"). When it starts it loads the stage
// scene "Game_{stage}" on top, then shows what the stage's manager and player hand it: the growth
// and ability bars, the frenzy words, the score, the continues left. It owns the pause panel with
// its sound, music and vibration switches and the control-type choice, the tutorial overlay of
// stage 1, and switches between play, the game-over screen and the clear screen. The buttons and
// toggles of the scene are bound to the handlers below by name.

#include <cstdint>
#include <string>
#include <vector>

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace murkwell {

class Button;
class Counter;
class CounterAttackMode;
class FishHubController;
class GameManager;
class Label;
class Picture;
class PlayerController;
class Toggle;

class GameUIManager : public ComponentOf<GameUIManager> {
 public:
  static constexpr const char* kTypeName = "GameUIManager";

  // --- fields, in their declared order (all set in the scene) ---------------------------------
  Ref<GameObject> GameOverCanvas;   // the game-over screen
  Ref<GameObject> GameClearCanvas;  // the stage-clear screen

 private:
  Ref<GameObject> _optionPanel;  // the pause panel

 public:
  Ref<Toggle> SoundToggleObj;
  Ref<Toggle> MusicToggleObj;
  Ref<Toggle> VibrateToggleObj;
  Ref<FishHubController> FishHub;
  Ref<Counter> BonusCounter;                                // may be absent
  Ref<::murkwell::CounterAttackMode> CounterAttackMode;     // may be absent

 private:
  Ref<Picture> _sliderGrownth;  // growth bar, fill 0..1
  Ref<Picture> _sliderAbility;  // ability bar, fill 0..1, tinted red to yellow

 public:
  Color StartAbilityColor;               // the ability bar's tint when empty, taken at start
  std::vector<Ref<Label>> ListFrenzyText;  // frenzy word labels, in order
  Ref<Label> ScoreText;                  // copied by the effects for every pop-up
  Ref<Label> LabelScore;                 // the score display
  Ref<Picture> WarningText;              // edge warning mark for the effects
  Ref<GameObject> ArrowObj;              // its arrow
  Ref<Label> LblContinueTime;            // continues left, "x{0}"

 private:
  std::int32_t _currentTimeGameOver = 0;  // continues left in this play of the stage

 public:
  bool IsDevMode = false;  // the stage content is already in the scene: load nothing
  bool CanTouch = true;    // cleared by the first scene-leaving touch
  Ref<Transform> TestObj;  // marker moved by AssignDesiredPlayerPosPoint

 private:
  std::vector<Ref<Button>> _listToogle;  // control-type buttons, by ControlType
  Ref<GameObject> _imgCheck;             // check mark on the chosen control type
  Ref<GameObject> _tutorialPanel;        // the tutorial overlay of stage 1

 public:
  // --- called by the stage's manager and player -----------------------------------------------
  // Sets up whichever goal counter the scene has.
  void InitCounter();
  // UpLevel hears the player's Uplevel.
  void AddListener();
  void UpLevel(FishSize size);
  void UpdateGrownProcess(float value);
  void UpdateAbilityProcess(float value);
  // Labels up to frenzyLevel shown; the earlier ones read "MADNESS", label frenzyLevel the first
  // (currentLevel mod 6) + 1 letters.
  void UpdateFrenzyText(int frenzyLevel, int currentLevel);
  // The first value + 1 letters of "MADNESS".
  std::string GetFrenzyTextByIndex(int value) const;
  void ShowGameOver(bool show);
  void ShowGameClear();
  // Stage 1: pauses the game under the tutorial panel; other stages: hides it.
  void CheckShowTutorial();
  FishHubController* GetFishHub() const { return FishHub.get(); }

  // Continues left in this play of the stage.
  int CurrentTimeGameOver() const { return _currentTimeGameOver; }
  // The game-over screen offers a continue: one is left, the stage is no bonus stage, and the
  // time-attack clock (when the scene has one) has time left.
  bool ContinueOffered() const;
  // The pause panel is open.
  bool PauseOpen() const;

  // --- bound to the scene's buttons and toggles -----------------------------------------------
  void OptionsTouched();
  void ResumeTouched();
  void TitleTouched();
  void SelectTouched();
  void ExcuteSelect();
  void QuitTouched();
  void RetryTouched();
  void ContinueGameOverTouched();
  void ContinueGameClearTouched();
  void SoundToggle();
  void MusicToggle();
  void VibrateToggle();
  void UseJoyStickToggle();
  void UseSwipeToggle();
  // The int is taken as a ControlType.
  void ToggleJoystickSpeed(int value);
  // Development aids.
  void TestGameClear();
  void AssignDesiredPlayerPosPoint(Vector3 pos);

  // The check mark onto the control-type button of `type`; hears CommonDefine::UpdateControl.
  void CheckToogleList(ControlType type);

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  // The wait after a granted continue, on real time: hub and buttons back, music, revive.
  Routine ReviveAfterContinue();
  // Shows or hides the game-over screen's buttons (through the screen's own component when it
  // has one).
  void ShowGameOverButtons(bool show);
  // The score label shows the final score (an end screen opens).
  void ShowFinalScore();
  // The plain game-over screen offers its continue button only while a continue is left.
  void OfferContinue();

  // The stage's manager as it starts: joins it and hears its HUD events; LeaveStage stops that.
  void JoinStage(GameManager& gm);
  void LeaveStage();

  Ref<GameManager> _stage;               // the manager whose events are heard
  Ref<PlayerController> _uplevelSource;  // the player whose Uplevel is heard
  bool _wasPlayingBeforePause = false;   // IsPlayingGame when the pause panel opened
};

}  // namespace murkwell
