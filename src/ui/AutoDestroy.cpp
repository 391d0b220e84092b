#include "ui/AutoDestroy.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(AutoDestroy);

void AutoDestroy::Start() { StartRoutine(DestroyAfterDelay()); }

// Switching the effect off means it is finished with: it goes at once. (A destroy that is
// already under way is not started twice.)
void AutoDestroy::OnDisable() { Destroy(gameObject()); }

Routine AutoDestroy::DestroyAfterDelay() {
  co_await Wait(_delayTime);
  Destroy(gameObject());
}

void AutoDestroy::DeclareFields(FieldVisitor& f) { f.Field("_delayTime", _delayTime); }

}  // namespace murkwell
