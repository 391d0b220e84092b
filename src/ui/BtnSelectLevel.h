#pragma once
// One stage button of the stage select. When it starts: the next stage to play blinks (0.3 s on,
// 0.3 s off), a cleared stage shows its mark, any other is locked and takes no touch. A stage
// whose scene isn't written yet is locked too, with its "coming soon" mark.

#include <cstdint>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace murkwell {

class Label;
class SelectManager;

class BtnSelectLevel : public ComponentOf<BtnSelectLevel> {
 public:
  static constexpr const char* kTypeName = "BtnSelectLevel";
  static constexpr float kBlink = 0.3f;

  std::int32_t _levelIndex = 1;
  Ref<GameObject> _spriteSelect;  // cleared mark
  Ref<GameObject> _spriteActive;  // blinking mark
  Ref<SelectManager> _selectManager;
  Ref<GameObject> _spriteLock;    // locked mark
  Ref<GameObject> _lblSoon;       // "soon": no scene for this stage yet
  Ref<Label> _lblNumber;

  enum class Look { Locked, Cleared, Next, ComingSoon };
  Look look() const { return _look; }

  void OnClick();

  void Start() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine Blink();
  Look _look = Look::Locked;
};

}  // namespace murkwell
