#pragma once
// On a monster fish: when the fish turns at a horizontal edge of the stage, the stage shows the
// monster warning for it.

#include "platform/Component.h"

namespace murkwell {

class Fish;
class Transform;

class AddWarningMarkWhenLimit : public ComponentOf<AddWarningMarkWhenLimit> {
 public:
  static constexpr const char* kTypeName = "AddWarningMarkWhenLimit";

  void Start() override;
  void OnDestroy() override;

 private:
  void OnFishToLimit(Transform& fishTransform);

  Ref<::murkwell::Fish> Fish;
};

}  // namespace murkwell
