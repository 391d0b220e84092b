/*
 * Fills in labels and places objects once, in Start, from the current stage or the list of fun
 * facts; a later change of stage isn't followed until a new Start runs.
 */
#include "ui/SelectWidgets.h"

#include <algorithm>

#include "core/CommonDefine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Label.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(PlayPopup);
MURKWELL_REGISTER_COMPONENT(AdjustTextByStage);
MURKWELL_REGISTER_COMPONENT(FunFactLabel);
MURKWELL_REGISTER_COMPONENT(AdjustPosittion4FishType);

void AdjustTextByStage::Start() {
  auto* label = GetComponent<Label>();
  const int stage = CommonDefine::GetCurrentStage();
  // Stage 3 shows _listTexts[2]; with fewer than three entries the label keeps the text it had.
  if (label && stage >= 1 && static_cast<int>(_listTexts.size()) >= stage) label->text = _listTexts[stage - 1];
}

void AdjustTextByStage::DeclareFields(FieldVisitor& f) { f.Field("_listTexts", _listTexts); }

void FunFactLabel::Start() {
  auto* label = GetComponent<Label>();
  const auto& facts = CommonDefine::FunfactTexts();
  // With 5 facts the valid indexes are 0 to 4, so this relies on Range leaving out its upper
  // bound.
  if (label && !facts.empty()) label->text = facts[Random::Range(0, static_cast<int>(facts.size()))];
}

// Stores the local position, the same space in which Start applies it.
void AdjustPosittion4FishType::SetTargetPos() { _targetPosition = transform().localPosition(); }

void AdjustPosittion4FishType::Start() {
  const int stage = CommonDefine::GetCurrentStage();
  if (std::find(ListStage4KindOfFish.begin(), ListStage4KindOfFish.end(), stage) != ListStage4KindOfFish.end())
    transform().SetLocalPosition(_targetPosition);
}

void AdjustPosittion4FishType::DeclareFields(FieldVisitor& f) { f.Field("_targetPosition", _targetPosition); }

}  // namespace murkwell
