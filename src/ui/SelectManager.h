#pragma once
// The stage select ("SelectScene"): the 60 stages of the current mode as buttons on pages of
// twenty, the cleared ones marked, the next one to play blinking, and a play popup with the
// stage's description ("StageDescription/Select_Description_{00}") that starts the stage or
// browses to the one before or after. It opens by itself on the next stage 1.25 s after the
// screen starts, unless a stage was touched first. In time attack it shows the clock carried
// over and the time the stage adds. When every stage of the mode is cleared, a coming-soon label
// and a reset button stand in for the continue button; a confirmed reset sends this mode (only)
// back to stage 1. Stages whose scene isn't written yet show locked as "coming soon".

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace murkwell {

class Label;
class Panel;
class Picture;

class SelectManager : public ComponentOf<SelectManager> {
 public:
  static constexpr const char* kTypeName = "SelectManager";
  static constexpr int kPreviewThresholds[] = {8, 16, 24, 32};
  static constexpr float kAutoPopupDelay = 1.25f;

  // --- fields (scene data) ------------------------------------------------------------------
  int LastStageShow = 999;
  Ref<Panel> _playPopupPanel;
  Ref<GameObject> _popupContent;
  Ref<GameObject> StageDescription;
  Ref<GameObject> _buttonsPreviousPage, _buttonsNextPage;
  bool CanTouch = false;
  Ref<GameObject> _btnContinue;
  Ref<Label> _lblCommingSoon;
  std::vector<Ref<Picture>> _listMockFish;
  Ref<Label> _lblTimeRemain, _lblTimeAdd;
  Ref<GameObject> _btnResetData;
  Ref<GameObject> _panelResetData;
  std::vector<Ref<GameObject>> _pages;  // the pages of stage buttons, in order
  Ref<Label> _lblPage;                  // "Page {0} / {1}"
  Ref<GameObject> _btnPlay;             // the popup's play button (hidden on stages not written yet)
  Ref<Label> _lblPopupTitle;            // "Stage {0}"

  int CurrentStage() const { return _currentStage; }
  int UnlockedStage() const { return _unlockedStage; }
  int Page() const { return _page; }
  bool PopupOpen() const;

  // --- handlers -----------------------------------------------------------------------------
  void SelectButtonTouched(int levelIndex);
  void ShowPlayContent(int levelIndex);
  void ShowPlayContentWithOutAnim(int levelIndex);
  void ClosePlayPopup();
  void ContinueTouched();
  void ContinueSelecTouched();
  void PreviousStageTouched();
  void NextStageTouched();
  void PreviousPageTouched();
  void NextPageTouched();
  void BackToMenuTouched();
  void ResetDataTouched();
  void AcceptResetTouched();
  void DecineResetTouched();
  void CheckEnableButtons();
  void PlayBGMMusic();

  void Awake() override;
  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  bool OpenPopupOn(int levelIndex);  // steps 1-4 of both popup forms; false when refused
  void ShowPage(int page);
  Routine AutoPopup();

  int _currentStage = 1;
  int _unlockedStage = 1;
  int _page = 0;
  RoutineHandle _autoPopup;
};

}  // namespace murkwell
