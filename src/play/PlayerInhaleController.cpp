#include "play/PlayerInhaleController.h"

#include "core/Names.h"
#include "creatures/Fish.h"
#include "platform/Collider2D.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(PlayerInhaleController);

TriggerInterest PlayerInhaleController::triggerInterest() const { return TriggerInterest::OnStay({TagName::FISH}); }

void PlayerInhaleController::OnTriggerStay2D(Collider2D& other) {
  GameObject& object = other.gameObject();
  bool pulled = false;
  if (object.CompareTag(TagName::FISH)) pulled = object.GetComponent<Fish>() != nullptr;
  // Items (all but pearls, which stay in their shells) will drift in too once the items come.
  if (!pulled) return;

  Transform& t = object.transform();
  const Vector3 toArea = (transform().position() - t.position()).Normalized();
  t.SetPosition(t.position() + toArea * (kPullSpeed * Time::fixedDeltaTime()));
}

}  // namespace murkwell
