/*
 * Settles once, in Start, how a stage button looks and whether it takes touches, from two numbers:
 * the unlocked stage its select manager reports and the last stage that has a scene. The verdict
 * is kept in _look and isn't revised later, so new progress shows only when a button starts again.
 * A touch plays the button sound and hands the stage number to the select manager.
 */
#include "ui/BtnSelectLevel.h"

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Actions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TouchArea.h"
#include "services/SoundManager.h"
#include "ui/AuthoredStages.h"
#include "ui/SelectManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(BtnSelectLevel);
MURKWELL_REGISTER_ACTION(BtnSelectLevel, OnClick);

namespace {
void Show(const Ref<GameObject>& object, bool show) {
  if (object) object->SetActive(show);
}
}  // namespace

void BtnSelectLevel::Start() {
  // 1. No marks to begin with.
  Show(_spriteSelect, false);
  Show(_spriteActive, false);
  Show(_spriteLock, false);
  Show(_lblSoon, false);
  if (_lblNumber) _lblNumber->text = std::to_string(_levelIndex);
  // Without a select manager, stage 1 counts as the unlocked one.
  const int unlocked = _selectManager ? _selectManager->UnlockedStage() : 1;
  const bool written = _levelIndex <= AuthoredStages::Last();

  // With stage 7 unlocked and 10 written, button 7 blinks, 3 is cleared and 9 is locked; with only
  // 6 written, 7 falls to the last branch as coming soon.
  if (_levelIndex == unlocked && written) {
    // 2. The next stage to play blinks.
    _look = Look::Next;
    StartRoutine(Blink());
  } else if (_levelIndex < unlocked && written) {
    // 3. Cleared.
    _look = Look::Cleared;
    Show(_spriteSelect, true);
  } else {
    // 4. Locked: no touch reaches it. A stage not written yet says so.
    _look = written ? Look::Locked : Look::ComingSoon;
    Show(_spriteLock, true);
    Show(_lblSoon, !written);
    if (auto* button = GetComponent<Button>()) {
      button->isEnabled = false;
      button->SetEnabled(false);
    }
    if (auto* touch = GetComponent<TouchArea>()) touch->SetEnabled(false);
  }
}

// Has no end of its own: each round shows the mark for kBlink seconds, then hides it for as long.
Routine BtnSelectLevel::Blink() {
  for (;;) {
    Show(_spriteActive, true);
    co_await Wait(kBlink);
    Show(_spriteActive, false);
    co_await Wait(kBlink);
  }
}

void BtnSelectLevel::OnClick() {
  SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false);
  if (_selectManager) _selectManager->SelectButtonTouched(_levelIndex);
}

void BtnSelectLevel::DeclareFields(FieldVisitor& f) {
  f.Field("_levelIndex", _levelIndex, Limits::Between(1, 60));
  f.Field("_spriteSelect", _spriteSelect);
  f.Field("_spriteActive", _spriteActive);
  f.Field("_selectManager", _selectManager);
  f.Field("_spriteLock", _spriteLock);
  f.Field("_lblSoon", _lblSoon);
  f.Field("_lblNumber", _lblNumber);
}

}  // namespace murkwell
