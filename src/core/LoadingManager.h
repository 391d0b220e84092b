#pragma once
// The loading screen: shown while a scene loads, with a bar that fills in 0.1 s. Lives on the
// object made from "AutoInstantiate/LoadingManager" (or a scene object named LoadingManager),
// hidden except while a load runs.

#include <string>

#include "core/Singleton.h"
#include "platform/ui/Picture.h"

namespace murkwell {

class LoadingManager : public ComponentOf<LoadingManager, BehaviourConfig<LoadingManager>> {
 public:
  static constexpr const char* kTypeName = "LoadingManager";

  Ref<Picture> Fill;  // the bar

  void StartLoadScene(const std::string& sceneName);

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine LoadScene(std::string sceneName);
  RoutineHandle _loading;
};

}  // namespace murkwell
