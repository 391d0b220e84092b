#pragma once
// Out of a row of per-stage fish pictures (entry i = stage i + 1), keeps the one of the stored
// current stage and destroys the rest.

#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"

namespace murkwell {

class FishOnHub : public ComponentOf<FishOnHub> {
 public:
  static constexpr const char* kTypeName = "FishOnHub";

  // --- fields, in their declared order --------------------------------------------------------
 private:
  std::vector<Ref<GameObject>> _listFishs;  // entry i: the picture for stage i + 1
  Ref<GameObject> _mainFish;

 public:
  bool ShouldSetPosition = false;

 private:
  Vector3 _desiredPositon{};

 public:
  // The kept picture (empty before Start, or when no picture belongs to the stage).
  GameObject* MainFish() const { return _mainFish.get(); }
  const std::vector<Ref<GameObject>>& ListFishs() const { return _listFishs; }
  Vector3 DesiredPosition() const { return _desiredPositon; }

  // --- authoring aids ------------------------------------------------------------------------
  // Rebuilds the list from the direct children, leaving out every child whose name holds "Bubble".
  void FindFishs();
  // Records the current local position as the place to move to.
  void SetTargetPos();

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
