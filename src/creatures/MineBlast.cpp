/*
 * Plays the effects of a mine going off: a copied explosion, a sound, a camera shake and, for the
 * player, a vibration. The functions keep no state and leave destroying the mine to the caller.
 */
#include "creatures/MineBlast.h"

#include "core/AudiosName.h"
#include "creatures/Prey.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/render/Camera.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"

namespace murkwell::MineBlast {
namespace {

constexpr float kPlayerSwallowSeconds = 0.2f;
constexpr float kPlayerShakeSeconds = 0.2f, kPlayerShakeStrength = 0.5f;
constexpr int kShakeVibrato = 30;
constexpr float kShakeRandomness = 180;

}  // namespace

void Explode(const GameObject* explosionTemplate, const Transform& mine) {
  if (!explosionTemplate) return;
  // Placed under the mine's parent, so the explosion outlives the mine that the caller destroys.
  GameObject& blast = Instantiate(*explosionTemplate, mine.parent());
  blast.SetActive(true);
  blast.transform().SetPosition(mine.position());
}

void PlaySound() {
  // Without a sound manager the blast is silent and the other effects still play.
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(AudiosName::SE_MINE_EXPLODE, false);
}

void ShakeCamera(float duration, float strength) {
  if (Camera* camera = Camera::main())
    Tweens::ShakePosition(camera->transform(), duration, strength, kShakeVibrato, kShakeRandomness, false, true);
}

void BlowUpPlayer(Prey& player, const GameObject* explosionTemplate, const Transform& mine) {
  // The mine's position and parent are read during this call, so the caller must destroy the mine
  // only afterwards.
  player.DeadInto(mine.position(), kPlayerSwallowSeconds);
  Explode(explosionTemplate, mine);
  PlaySound();
  CustomVibration::Do(EVibrationType::VibrateLight_Pop);
  ShakeCamera(kPlayerShakeSeconds, kPlayerShakeStrength);
}

}  // namespace murkwell::MineBlast
