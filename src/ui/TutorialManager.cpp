/*
 * Lets the player choose the control type and marks the chosen one. Both choices store the type
 * through ToggleJoystickSpeed, after which CheckToogleList reads it back and moves the check mark.
 */
#include "ui/TutorialManager.h"

#include <string>

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Button.h"
#include "services/SoundManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(TutorialManager);
MURKWELL_REGISTER_ACTION(TutorialManager, UseJoystick);
MURKWELL_REGISTER_ACTION(TutorialManager, UseSwipe);
MURKWELL_REGISTER_ACTION(TutorialManager, ToggleJoystickSpeed);
MURKWELL_REGISTER_ACTION(TutorialManager, CloseTutorial);

namespace {
void ButtonSound() { SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false); }
}  // namespace

void TutorialManager::Start() {
  CheckToogleList();
  if (MenuText && DesiredMenuText) MenuText->transform().SetPosition(DesiredMenuText->transform().position());
}

void TutorialManager::CheckToogleList() {
  // The control type's number is the index into _listToogle, so the buttons must be listed in the
  // order of the ControlType values.
  const int chosen = ToInt(CommonDefine::Control());
  if (chosen < 0 || chosen >= static_cast<int>(_listToogle.size()) || !_listToogle[chosen]) {
    Log::Warning("TutorialManager: no control-type button for control type " + std::to_string(chosen));
    return;
  }
  // Copying the local position lines the two up only if the check mark and the buttons are placed
  // in the same parent space.
  if (_imgCheck) _imgCheck->transform().SetLocalPosition(_listToogle[chosen]->transform().localPosition());
}

void TutorialManager::UseJoystick() { ToggleJoystickSpeed(ToInt(ControlType::JoySticks)); }

void TutorialManager::UseSwipe() { ToggleJoystickSpeed(ToInt(ControlType::Swipe)); }

// Despite its name this sets the control type. The value is cast as it comes; one outside the list
// gets a warning and leaves the mark where it was.
void TutorialManager::ToggleJoystickSpeed(int value) {
  ButtonSound();
  CommonDefine::SetControlType(static_cast<ControlType>(value));
  CheckToogleList();
}

void TutorialManager::CloseTutorial() {
  // Time goes to normal speed, not back to an earlier scale.
  Time::SetTimeScale(1);
  gameObject().SetActive(false);
}

void TutorialManager::DeclareFields(FieldVisitor& f) {
  f.Field("_listToogle", _listToogle);
  f.Field("_imgCheck", _imgCheck);
  f.Field("DesiredMenuText", DesiredMenuText);
  f.Field("MenuText", MenuText);
}

}  // namespace murkwell
