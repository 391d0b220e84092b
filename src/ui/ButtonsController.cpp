/*
 * Offers the stage's power-up buttons and carries out their touches. Start runs one routine that
 * picks the buttons by the unlocked stage, then keeps pulsing one of them at a time. A touch goes
 * through its handler to RewardImmediately, which grants the power-up to the stage's player,
 * counts the use and hides a button that is used up. Hiding doesn't change the routine's list,
 * which stays as it was filled at the start.
 */
#include "ui/ButtonsController.h"

#include "core/AudiosName.h"
#include "core/CommonDefine.h"
#include "platform/Ease.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "platform/ui/Actions.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "services/AdsvertMachine.h"
#include "services/SoundManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(ButtonsController);
MURKWELL_REGISTER_ACTION(ButtonsController, ItemStunTouched);
MURKWELL_REGISTER_ACTION(ButtonsController, ItemFurryTouched);
MURKWELL_REGISTER_ACTION(ButtonsController, ItemShieldTouched);

namespace {
constexpr const char* kParticleStun = "Prefaps/ParticleStun";
constexpr const char* kExplosion = "Prefaps/Explosion";

void Show(const Ref<GameObject>& object, bool show) {
  if (object) object->SetActive(show);
}

// Looks for a manager before asking Instance(), whose lookup logs when there is none. Without a
// manager the result is null.
PlayerController* StagePlayer() {
  GameManager* gm = FindObjectOfType<GameManager>() ? GameManager::Instance() : nullptr;
  return gm ? gm->Player() : nullptr;
}
}  // namespace

void ButtonsController::Start() { StartRoutine(ShowAndPulse()); }

Routine ButtonsController::ShowAndPulse() {
  const int unlocked = CommonDefine::GetUnlockedStage();
  Show(_btnStun, false);
  Show(_btnFurry, false);
  Show(_btnShield, false);
  _listActiveObj.clear();
  const auto offer = [this](const Ref<GameObject>& button) {
    if (!button) return;
    button->SetActive(true);
    // The list holds plain pointers, so a listed button may be hidden but must not be destroyed
    // while the routine runs.
    _listActiveObj.push_back(button.get());
  };
  // The limits are exclusive: an unlocked stage of 25 offers fury only, 26 adds stun, and 30 is
  // the first to offer all three.
  if (unlocked > LevelStunRequired) offer(_btnStun);
  if (unlocked > LevelFurryRequired) offer(_btnFurry);
  if (unlocked > LevelShieldRequired) offer(_btnShield);
  Show(LabelItemText, !_listActiveObj.empty());
  // The draw in the loop needs at least one button to pick from.
  if (_listActiveObj.empty()) co_return;

  co_await EndOfFrame();
  for (;;) {
    co_await Wait(static_cast<float>(Random::Range(kPulseWaitFrom, kPulseWaitTo)));
    const int pick = Random::Range(0, static_cast<int>(_listActiveObj.size()));
    // A button used up is still picked now and then; its pulse plays unseen.
    Transform& button = _listActiveObj[pick]->transform();
    // The target is taken from the scale of the moment, so a pulse must be over before the next
    // one reads it. It lasts 12 * 0.2 = 2.4 s, while the next starts at least 1.5 + 3 = 4.5 s
    // later. The even number of Yoyo loops brings the button back to its own size; an odd one
    // would leave it enlarged, and the pulses would add up.
    Tweens::Scale(button, button.localScale() * kPulseScale, kPulseHalf)
        .SetEase(Ease::InOutSine)
        .SetLoops(kPulseLoops, LoopType::Yoyo);
    co_await Wait(kPulseRest);
  }
}

void ButtonsController::ItemStunTouched() {
  SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false);
  AdsvertMachine::LogEvent("Item_StunTouched");
  RewardImmediately(RewardType::ItemStun);
}

void ButtonsController::ItemFurryTouched() {
  SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false);
  AdsvertMachine::LogEvent("Item_FurryTouched");
  RewardImmediately(RewardType::ItemFurry);
}

void ButtonsController::ItemShieldTouched() {
  SoundManager::Instance()->PlaySound(AudiosName::SE_BUTTON, false);
  AdsvertMachine::LogEvent("Item_ShieldTouched");
  RewardImmediately(RewardType::ItemShield);
}

// Each case but Normal must set both `used` and `button`, which are dereferenced after the switch.
// The use is counted even when no player is there to take the power-up.
void ButtonsController::RewardImmediately(RewardType type) {
  PlayerController* player = StagePlayer();
  std::int32_t* used = nullptr;
  Ref<GameObject>* button = nullptr;
  switch (type) {
    case RewardType::ItemStun: {
      used = &TimeUsedStun;
      button = &_btnStun;
      if (player) player->GetItemStunAll(Resources::Load(kParticleStun), Resources::Load(kExplosion), true);
      break;
    }
    case RewardType::ItemFurry:
      used = &TimeUsedFurry;
      button = &_btnFurry;
      if (player) player->GetFurryBubble();
      break;
    case RewardType::ItemShield:
      used = &TimeUsedShield;
      button = &_btnShield;
      if (player) player->GetShield();
      break;
    case RewardType::Normal:
      return;
  }
  if (!player) Log::Warning("ButtonsController: no player on the stage to take the power-up");
  // Counted before the comparison: with TotalUsedFree at 2, the first touch makes 1 and the button
  // stays, the second makes 2 and it goes.
  if (++*used >= TotalUsedFree) Show(*button, false);
}

void ButtonsController::DeclareFields(FieldVisitor& f) {
  f.Field("LabelItemText", LabelItemText);
  f.Field("_btnStun", _btnStun);
  f.Field("_btnFurry", _btnFurry);
  f.Field("_btnShield", _btnShield);
  f.Field("TimeUsedStun", TimeUsedStun, Limits::AtLeast(0));
  f.Field("TimeUsedFurry", TimeUsedFurry, Limits::AtLeast(0));
  f.Field("TimeUsedShield", TimeUsedShield, Limits::AtLeast(0));
}

}  // namespace murkwell
