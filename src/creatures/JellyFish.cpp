/*
 * Raises a jellyfish along a tween that destroys it at the top, and stuns players and fish that
 * enter its trigger on the way. Contact leaves both the rise and the jellyfish as they were, and
 * the stars are attached to the victim so that they travel with it.
 */
#include "creatures/JellyFish.h"

#include "core/AudiosName.h"
#include "core/Names.h"
#include "core/SharedTypes.h"
#include "creatures/Fish.h"
#include "creatures/Prey.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {
constexpr Vector3 kParticleAt{0, 0.2f, 0};
}  // namespace

MURKWELL_REGISTER_COMPONENT(JellyFish);

void JellyFish::MoveToTopWithDuration(float min, float max, float distance) {
  Transform& t = transform();
  // The goal is relative to the present local y: from -8 with a distance of 20 it is 12. The
  // callback captures this, which is why disabling and destroying both kill the tween.
  Tweens::LocalMoveY(t, t.localPosition().y + distance, Random::Range(min, max)).SetTarget(this).OnComplete([this] {
    Destroy(gameObject());
  });
}

void JellyFish::AddStunParticle(Transform& on) {
  GameObject* particle = Resources::Load(kParticleStun);
  // A missing template costs only the stars; the caller's stun goes ahead regardless.
  if (!particle) {
    Log::Warning(std::string("JellyFish: no template ") + kParticleStun + " for the stun stars");
    return;
  }
  GameObject& copy = Instantiate(*particle, &on);
  copy.transform().SetLocalPosition(kParticleAt);
  copy.SetActive(true);
}

void JellyFish::OnTriggerEnter2D(Collider2D& other) {
  GameObject& partner = other.gameObject();
  if (partner.CompareTag(TagName::PLAYER)) {
    Prey* player = partner.GetComponent<Prey>();
    // A dead player is passed over entirely, with no stars, vibration or sound.
    if (!player || player->IsDead()) return;
    AddStunParticle(partner.transform());
    player->GetJellyFishStun();
    CustomVibration::Do(EVibrationType::VibrateSuperLight_Peek);
    SoundManager::Instance()->PlaySound(AudiosName::SE_GETJELLYFISH, false);
    return;
  }
  if (partner.CompareTag(TagName::FISH)) {
    Fish* fish = partner.GetComponent<Fish>();
    if (!fish || fish->IsDead()) return;
    fish->GetStun();
    AddStunParticle(partner.transform());
  }
}

void JellyFish::OnDisable() { Tweens::Kill(this); }

void JellyFish::OnDestroy() { Tweens::Kill(this); }

}  // namespace murkwell
