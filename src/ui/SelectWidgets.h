#pragma once
// The small helpers of the stage select and its stage descriptions.
//
//   PlayPopup                 marks the play popup; no behaviour of its own.
//   AdjustTextByStage         its label shows entry (current stage - 1) of _listTexts, when the
//                             list is that long.
//   FunFactLabel              its label shows a fun fact picked at random from all of them.
//   AdjustPosittion4FishType  moves its object to _targetPosition on four-kind stages (none are
//                             listed today, so it stays); SetTargetPos records the current place.

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace murkwell {

class PlayPopup : public ComponentOf<PlayPopup> {
 public:
  static constexpr const char* kTypeName = "PlayPopup";
};

class AdjustTextByStage : public ComponentOf<AdjustTextByStage> {
 public:
  static constexpr const char* kTypeName = "AdjustTextByStage";
  std::vector<std::string> _listTexts;
  void Start() override;
  void DeclareFields(FieldVisitor& f) override;
};

class FunFactLabel : public ComponentOf<FunFactLabel> {
 public:
  static constexpr const char* kTypeName = "FunFactLabel";
  void Start() override;
};

class AdjustPosittion4FishType : public ComponentOf<AdjustPosittion4FishType> {
 public:
  static constexpr const char* kTypeName = "AdjustPosittion4FishType";
  // The four-kind stages: listed with the goal counters, and empty there too.
  static inline const std::vector<int> ListStage4KindOfFish{};
  Vector3 _targetPosition{};
  void SetTargetPos();
  void Start() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
