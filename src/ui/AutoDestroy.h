#pragma once
// An object that removes itself `_delayTime` seconds of game time after it starts, or at once
// when this component is disabled.

#include "platform/Component.h"

namespace murkwell {

class AutoDestroy : public ComponentOf<AutoDestroy> {
 public:
  static constexpr const char* kTypeName = "AutoDestroy";

  void Start() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine DestroyAfterDelay();

  float _delayTime = 1.5f;
};

}  // namespace murkwell
