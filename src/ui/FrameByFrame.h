#pragma once
// A sprite animation driven by a timer on the fixed step. Index mode loads every frame by its
// resource path (`_stringFormat` with {0} for the frame number); list mode walks `_listSprite`,
// looping or stopping on the last sprite.
//
// Index mode advances 1 + `_stepIndex` frame numbers per tick (from+1, from+3, ... with the
// default step of 1) and wraps to `_from` past `_to`; `_loop` only matters in list mode.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Fields.h"

namespace murkwell {

class SpriteRenderer;

class FrameByFrame : public ComponentOf<FrameByFrame> {
 public:
  static constexpr const char* kTypeName = "FrameByFrame";

  void Start() override;
  void FixedUpdate() override;
  void DeclareFields(FieldVisitor& f) override;

  std::int32_t CurrentIndex() const { return _currentIndex; }

 private:
  void ShowListFrame();
  void ShowIndexFrame();

  std::string _stringFormat;
  std::int32_t _from = 0;
  std::int32_t _to = 0;
  std::int32_t _stepIndex = 1;
  std::int32_t _currentIndex = 0;
  float _interval = 0.1f;
  float _countTime = 0;
  Ref<SpriteRenderer> _spriteRenderer;
  std::vector<ResourcePath> _listSprite;
  bool _isUsingIndex = true;
  bool _loop = true;
};

}  // namespace murkwell
