#include "play/PlayerInhaleController.h"

#include "core/Names.h"
#include "creatures/Fish.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

#if __has_include("creatures/Item.h")
#include "creatures/Item.h"
#define MURKWELL_SUCTION_PULLS_ITEMS 1
#endif

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(PlayerInhaleController);

void PlayerInhaleController::OnTriggerStay2D(Collider2D& other) {
  GameObject& object = other.gameObject();
  bool pulled = false;
  if (object.CompareTag(TagName::FISH)) pulled = object.GetComponent<Fish>() != nullptr;
#ifdef MURKWELL_SUCTION_PULLS_ITEMS
  // Items drift into the mouth too; pearls stay in their shells.
  if (object.CompareTag(TagName::ITEM))
    if (Item* item = object.GetComponent<Item>()) pulled = item->TypeOfItem() != ItemType::Pearl;
#endif
  if (!pulled) return;

  Transform& t = object.transform();
  const Vector3 toArea = (transform().position() - t.position()).Normalized();
  t.SetPosition(t.position() + toArea * (kPullSpeed * Time::fixedDeltaTime()));
}

}  // namespace murkwell
