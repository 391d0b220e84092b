/*
 * Decides what a mine does on contact. Start caches the Item and hides the explosion, then
 * OnTriggerEnter2D sorts the partner by tag and hands the blast to MineBlast. The _spent flag
 * makes the mine go off once, however many contacts follow.
 */
#include "creatures/BossBomb.h"

#include "core/Names.h"
#include "creatures/BossController.h"
#include "creatures/Item.h"
#include "creatures/MineBlast.h"
#include "creatures/Prey.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/data/AuthoredChecks.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(BossBomb);

// A boss mine goes off only as a Boom: anything else would stay in the water unspent for ever.
MURKWELL_REGISTER_AUTHORED_CHECK(BossBomb, [](const AuthoredObject& o, std::size_t) -> std::optional<AuthoredFault> {
  const std::optional<std::size_t> item = o.Find(Item::kTypeName);
  if (!item) return AuthoredFault{"", "a boss mine needs an Item of type Boom (6) on its object", std::nullopt};
  const nlohmann::json* type = o.Value(*item, "_itemType");
  // Returning nullopt accepts the object; an Item with no _itemType value falls through and is
  // reported as None (0).
  if (type && type->is_number_integer() && type->get<int>() == static_cast<int>(ItemType::Boom)) return std::nullopt;
  return AuthoredFault{"_itemType", "a boss mine's Item must be of type Boom (6), not " + (type ? type->dump() : std::string("None (0)")), item};
});

void BossBomb::DeclareFields(FieldVisitor& f) { f.Field("_explosionPrefap", _explosionPrefap); }

void BossBomb::Start() {
  _itemScripts = GetComponent<Item>();
  if (_explosionPrefap) _explosionPrefap->SetActive(false);
}

void BossBomb::OnTriggerEnter2D(Collider2D& other) {
  // _itemScripts stays null until Start has found an Item, so earlier contacts are ignored.
  if (_spent || !_itemScripts || _itemScripts->TypeOfItem() != ItemType::Boom || gameObject().IsDestroyed()) return;
  GameObject& partner = other.gameObject();
  const Vector3 at = transform().position();

  // The boss: stunned if it was hunting; the mine is spent either way.
  if (partner.CompareTag(TagName::FISH)) {
    BossController* boss = partner.GetComponent<BossController>();
    // Ordinary fish share the FISH tag; they leave here with the mine still unspent.
    if (!boss) return;
    _spent = true;
    // GetBomb returns early unless the boss is in SeekPlayer, so the blast and the removal below
    // must not depend on it.
    boss->GetBomb(at);
    MineBlast::Explode(_explosionPrefap.get(), transform());
    _itemScripts->RemoveItem();
    MineBlast::PlaySound();
    MineBlast::ShakeCamera(MineBlast::kFishShakeSeconds, MineBlast::kFishShakeStrength);
    return;
  }

  // The player, whatever its size.
  if (partner.CompareTag(TagName::PLAYER)) {
    Prey* player = partner.GetComponent<Prey>();
    if (!player) return;
    // Set before the blast, so a contact raised while it runs finds the mine spent.
    _spent = true;
    MineBlast::BlowUpPlayer(*player, _explosionPrefap.get(), transform());
    _itemScripts->RemoveItem();
  }
}



}  // namespace murkwell
