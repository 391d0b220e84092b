#include "ui/FishOnHub.h"

#include <string>

#include "core/CommonDefine.h"
#include "platform/Engine.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(FishOnHub);

namespace {
constexpr const char* kBubbleChild = "Bubble";

// Whether the stage is one whose hub shows four kinds of fish (then the picture moves to its
// place for that layout). The list belongs to the goal counter, which is still to come: until it
// is here no stage is.
bool IsFourKindStage(int /*stage*/) { return false; }
}  // namespace

void FishOnHub::Start() {
  // The picture of the stage being played stays; the others go.
  const int stage = CommonDefine::GetCurrentStage();
  for (int i = 0; i < static_cast<int>(_listFishs.size()); ++i) {
    GameObject* picture = _listFishs[i].get();
    if (!picture) continue;
    if (i + 1 == stage) {
      _mainFish = picture;
      picture->SetActive(true);
    } else {
      Destroy(*picture);
    }
  }
  _listFishs.clear();

  if (ShouldSetPosition && IsFourKindStage(stage)) transform().SetLocalPosition(_desiredPositon);
}

void FishOnHub::FindFishs() {
  _listFishs.clear();
  for (auto& child : gameObject().children())
    if (child->name().find(kBubbleChild) == std::string::npos) _listFishs.push_back(child.get());
}

void FishOnHub::SetTargetPos() { _desiredPositon = transform().localPosition(); }

void FishOnHub::DeclareFields(FieldVisitor& f) {
  f.Field("_listFishs", _listFishs);
  f.Field("ShouldSetPosition", ShouldSetPosition);
  f.Field("_desiredPositon", _desiredPositon);
}

}  // namespace murkwell
