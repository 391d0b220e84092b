#pragma once
// The tutorial panel of stage 1: shown by the HUD with the game paused once the player fish has
// dropped in, it explains the controls, lets the player pick joystick or swipe steering (a check
// mark sits on the choice) and resumes the game when closed.

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"

namespace murkwell {

class Button;

class TutorialManager : public ComponentOf<TutorialManager> {
 public:
  static constexpr const char* kTypeName = "TutorialManager";

  // --- fields, in their declared order --------------------------------------------------------
 private:
  std::vector<Ref<Button>> _listToogle;  // by ControlType: 0 joystick, 1 swipe
  Ref<GameObject> _imgCheck;             // the check mark on the chosen button

 public:
  Ref<GameObject> DesiredMenuText;  // where the menu text must stand
  Ref<GameObject> MenuText;         // moved there when the panel starts

  // --- bound to the panel's buttons ------------------------------------------------------------
  void UseJoystick();
  void UseSwipe();
  // The int is taken as a ControlType (the stored joystick speed is left alone).
  void ToggleJoystickSpeed(int value);
  // Time scale 1 and the panel hides.
  void CloseTutorial();
  // The check mark onto the button of the stored control type.
  void CheckToogleList();

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
