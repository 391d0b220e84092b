#include "ui/AddWarningMarkWhenLimit.h"

#include "creatures/Fish.h"
#include "play/GameManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(AddWarningMarkWhenLimit);

void AddWarningMarkWhenLimit::Start() {
  Fish = GetComponent<::murkwell::Fish>();
  if (!Fish) {
    Log::Warning("AddWarningMarkWhenLimit on '" + name() + "' has no fish to watch");
    return;
  }
  Fish->ToLimitHorizontal.Add([this](Transform& fishTransform) { OnFishToLimit(fishTransform); }, this);
}

void AddWarningMarkWhenLimit::OnDestroy() {
  if (Fish) Fish->ToLimitHorizontal.RemoveOwner(this);
}

// Only a monster is announced; a fish shrunk to a smaller size turns at the edge unannounced.
void AddWarningMarkWhenLimit::OnFishToLimit(Transform& fishTransform) {
  if (!Fish || Fish->SizeOfFish() != FishSize::Monster) return;
  if (GameManager* manager = GameManager::Instance()) manager->ShowMonsterWarning(fishTransform);
}

}  // namespace murkwell
