/*
 * Compares the running platform with the authored one once, at Start, and deactivates the whole
 * object on a match.
 */
#include "device/HideOnSpecificPlatform.h"

#include "platform/GameObject.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(HideOnSpecificPlatform);
MURKWELL_REGISTER_COMPONENT(AssignSortingLayer);

void HideOnSpecificPlatform::Start() {
  if (SystemInfo::platform() == PlatformHide) gameObject().SetActive(false);
}

}  // namespace murkwell
