#pragma once
// The play and home buttons of the title and stage-select screens as they stand today: play
// starts the stored current stage through the loading screen, home fades back to the title. The
// full title and stage-select screens take their place when they are built. Both play the
// main theme.

#include "platform/Component.h"

namespace murkwell {

class Label;

class QuickStart final : public ComponentOf<QuickStart> {
 public:
  static constexpr const char* kTypeName = "QuickStart";

  Ref<Label> StageLabel;  // shows "Stage {0}" of the stage that play starts

  void PlayTouched();
  void HomeTouched();

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  bool CanTouch = true;
};

}  // namespace murkwell
