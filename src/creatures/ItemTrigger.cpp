#include "creatures/ItemTrigger.h"

#include "core/AudiosName.h"
#include "core/Names.h"
#include "creatures/Fish.h"
#include "creatures/Item.h"
#include "creatures/Prey.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {

constexpr float kPlayerSwallowSeconds = 0.2f;
constexpr float kFishShakeSeconds = 0.1f, kFishShakeStrength = 0.3f;
constexpr float kPlayerShakeSeconds = 0.2f, kPlayerShakeStrength = 0.5f;
constexpr int kShakeVibrato = 30;
constexpr float kShakeRandomness = 180;

void PlayExplosionSound() {
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(AudiosName::SE_MINE_EXPLODE, false);
}

}  // namespace

MURKWELL_REGISTER_COMPONENT(ItemTrigger);

void ItemTrigger::DeclareFields(FieldVisitor& f) { f.Field("_explosionPrefap", _explosionPrefap); }

void ItemTrigger::Start() {
  if (_explosionPrefap) _explosionPrefap->SetActive(false);
  _itemScripts = GetComponent<Item>();
}

TriggerInterest ItemTrigger::triggerInterest() const { return TriggerInterest::OnEnter({TagName::FISH, TagName::PLAYER}); }

void ItemTrigger::OnTriggerEnter2D(Collider2D& other) {
  if (!_itemScripts || _itemScripts->TypeOfItem() != ItemType::Boom || gameObject().IsDestroyed()) return;
  GameObject& partner = other.gameObject();
  const Vector3 at = transform().position();

  // 1. A fish: 51 draws in 100 set the mine off.
  if (partner.CompareTag(TagName::FISH)) {
    if (Random::Range(0, 100) > kFishTriggerDrawMax) return;
    Fish* fish = partner.GetComponent<Fish>();
    if (!fish) return;
    fish->DeadInto(at, 0);
    Explode();
    Destroy(gameObject());
    PlayExplosionSound();
    ShakeCamera(kFishShakeSeconds, kFishShakeStrength);
    return;
  }

  // 2. The player, whatever its size.
  if (partner.CompareTag(TagName::PLAYER)) {
    Prey* player = partner.GetComponent<Prey>();
    if (!player) return;
    player->DeadInto(at, kPlayerSwallowSeconds);
    Explode();
    PlayExplosionSound();
    CustomVibration::Do(EVibrationType::VibrateLight_Pop);
    ShakeCamera(kPlayerShakeSeconds, kPlayerShakeStrength);
    Destroy(gameObject());
  }
}

void ItemTrigger::Explode() {
  if (!_explosionPrefap) return;
  GameObject& blast = Instantiate(*_explosionPrefap, transform().parent());
  blast.SetActive(true);
  blast.transform().SetPosition(transform().position());
}

void ItemTrigger::ShakeCamera(float duration, float strength) {
  if (Camera* camera = Camera::main())
    Tweens::ShakePosition(camera->transform(), duration, strength, kShakeVibrato, kShakeRandomness, false, true);
}

}  // namespace murkwell
