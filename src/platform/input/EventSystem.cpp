#include "platform/input/EventSystem.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(EventSystem);

namespace {
// Counted over every engine; only one engine runs at a time.
int g_existing = 0;  // awake and not destroyed
int g_enabled = 0;   // of those, active and enabled
}  // namespace

EventSystem* EventSystem::current() {
  if (!Engine::HasCurrent()) return nullptr;
  for (EventSystem* events : FindObjectsOfType<EventSystem>())
    if (events->enabled()) return events;
  return nullptr;
}

bool EventSystem::InputAllowed() { return g_existing == 0 || g_enabled > 0; }

void EventSystem::Awake() { ++g_existing; }
void EventSystem::OnDestroy() { --g_existing; }
void EventSystem::OnEnable() { ++g_enabled; }
void EventSystem::OnDisable() { --g_enabled; }

}  // namespace murkwell
