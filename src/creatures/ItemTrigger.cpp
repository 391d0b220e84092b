/*
 * Sets off a mine when a fish or the player enters its trigger, with a chance draw for fish and
 * none for the player. Both paths hand the victim and the blast to other code, then destroy the
 * mine's object directly instead of calling the item's RemoveItem.
 */
#include "creatures/ItemTrigger.h"

#include "core/Names.h"
#include "creatures/Fish.h"
#include "creatures/Item.h"
#include "creatures/MineBlast.h"
#include "creatures/Prey.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(ItemTrigger);

void ItemTrigger::DeclareFields(FieldVisitor& f) { f.Field("_explosionPrefap", _explosionPrefap); }

void ItemTrigger::Start() {
  // Explode switches each copy on by itself, so the template can stay inactive.
  if (_explosionPrefap) _explosionPrefap->SetActive(false);
  _itemScripts = GetComponent<Item>();
}

TriggerInterest ItemTrigger::triggerInterest() const { return TriggerInterest::OnEnter({TagName::FISH, TagName::PLAYER}); }

void ItemTrigger::OnTriggerEnter2D(Collider2D& other) {
  // The destroyed check keeps a second contact from setting off a mine that has already gone off.
  if (!_itemScripts || _itemScripts->TypeOfItem() != ItemType::Boom || gameObject().IsDestroyed()) return;
  GameObject& partner = other.gameObject();
  const Vector3 at = transform().position();

  // 1. A fish: 51 draws in 100 set the mine off.
  if (partner.CompareTag(TagName::FISH)) {
    // A draw of 50 still sets the mine off and 51 does not. Each new contact draws again, so a
    // fish that was spared may trigger it later.
    if (Random::Range(0, 100) > kFishTriggerDrawMax) return;
    Fish* fish = partner.GetComponent<Fish>();
    if (!fish) return;
    fish->DeadInto(at, 0);
    MineBlast::Explode(_explosionPrefap.get(), transform());
    Destroy(gameObject());
    MineBlast::PlaySound();
    MineBlast::ShakeCamera(MineBlast::kFishShakeSeconds, MineBlast::kFishShakeStrength);
    return;
  }

  // 2. The player, whatever its size.
  if (partner.CompareTag(TagName::PLAYER)) {
    Prey* player = partner.GetComponent<Prey>();
    if (!player) return;
    MineBlast::BlowUpPlayer(*player, _explosionPrefap.get(), transform());
    Destroy(gameObject());
  }
}



}  // namespace murkwell
