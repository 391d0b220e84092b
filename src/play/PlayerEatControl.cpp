#include "play/PlayerEatControl.h"

#include "core/Names.h"
#include "creatures/Fish.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {

constexpr float kSwallowSeconds = 0.12f;  // a fish dies into the mouth over this long

}  // namespace

MURKWELL_REGISTER_COMPONENT(PlayerEatControl);

void PlayerEatControl::OnTriggerEnter2D(Collider2D& other) {
  if (!_player || _player->IsStun) return;
  PlayerController& player = *_player;
  GameObject& object = other.gameObject();
  const Vector3 mouth = transform().position();

  if (object.CompareTag(TagName::FISH)) {
    if (Fish* fish = object.GetComponent<Fish>()) {
      // Its own size and smaller; a fish already dying is left alone.
      if (ToInt(player.SizeOfFish()) < ToInt(fish->SizeOfFish()) || fish->IsDead()) return;
      const FishSize size = fish->SizeOfFish();
      player.EataFish(size);
      fish->DeadInto(mouth, kSwallowSeconds);
      // A poisonous fish counts as eaten but scores nothing.
      if (fish->IsPoistion()) {
        player.GetPoision();
      } else if (GameManager* manager = GameManager::Instance()) {
        manager->AddScore(size);
      }
      return;
    }
    // A boss's tail (also tagged Fish) is bitten here once the bosses come: its TailController
    // hears GotBite and the player EatTail.
    return;
  }

  // Pickups (tagged Item) are taken here once the items come: by kind, a sting, a stun of every
  // fish, a speed-up, the fury, a shield, a mushroom, the light, a lure, a star fish, a pearl or
  // time; the player's reactions (GetJellyFishStun, GetSpeedUp, ...) are declared already.
}

void PlayerEatControl::DeclareFields(FieldVisitor& f) { f.Field("_player", _player); }

}  // namespace murkwell
