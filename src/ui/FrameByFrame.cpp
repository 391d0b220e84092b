#include "ui/FrameByFrame.h"

#include <string>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(FrameByFrame);

namespace {
constexpr const char* kFrameNumberMark = "{0}";
// Frame numbers and steps stay far from where counting on would overflow.
constexpr double kMostFrames = 1000000;

// The frame's resource path: every {0} of the pattern replaced by the frame number.
std::string FramePath(const std::string& pattern, int number) {
  std::string path = pattern;
  const std::string digits = std::to_string(number);
  const std::string mark = kFrameNumberMark;
  for (auto at = path.find(mark); at != std::string::npos; at = path.find(mark, at + digits.size()))
    path.replace(at, mark.size(), digits);
  return path;
}
}  // namespace

void FrameByFrame::Start() {
  _countTime = _interval;
  _spriteRenderer = GetComponent<SpriteRenderer>();
  if (!_spriteRenderer) Log::Warning("FrameByFrame on '" + name() + "' has no sprite renderer to show frames on");
  _currentIndex = _from;
  if (!_isUsingIndex) {
    _currentIndex = 0;
    _from = 0;
    _to = static_cast<std::int32_t>(_listSprite.size()) - 1;
    if (_listSprite.empty()) Log::Warning("FrameByFrame on '" + name() + "' has no sprites in its list");
  }
}

void FrameByFrame::FixedUpdate() {
  // --- the frame timer ---
  _countTime -= Time::deltaTime();
  if (_countTime > 0) return;
  _countTime = _interval;
  _currentIndex += 1;

  // --- the next frame ---
  if (!_isUsingIndex) {
    if (_currentIndex > _to) {
      if (!_loop) return;  // the last sprite stays
      _currentIndex = _from;
    }
    ShowListFrame();
    return;
  }
  ShowIndexFrame();
  _currentIndex += _stepIndex;
  if (_currentIndex > _to) _currentIndex = _from;
}

void FrameByFrame::ShowListFrame() {
  // An empty list has no frame 0 to wrap to: nothing to show.
  if (_currentIndex < 0 || _currentIndex >= static_cast<std::int32_t>(_listSprite.size())) return;
  if (_spriteRenderer) _spriteRenderer->SetSprite(_listSprite[_currentIndex].path);
}

void FrameByFrame::ShowIndexFrame() {
  if (!_spriteRenderer) return;
  // A path that names no sprite shows nothing (the renderer is left empty, not logged).
  _spriteRenderer->SetSprite(SpriteAtlas::TryFind(FramePath(_stringFormat, _currentIndex)));
}

void FrameByFrame::DeclareFields(FieldVisitor& f) {
  f.Field("_stringFormat", _stringFormat);
  f.Field("_from", _from, Limits::Between(-kMostFrames, kMostFrames));
  f.Field("_to", _to, Limits::Between(-kMostFrames, kMostFrames));
  f.Field("_stepIndex", _stepIndex, Limits::Between(0, kMostFrames));
  f.Field("_interval", _interval, Limits::AtLeast(0));
  f.Field("_listSprite", _listSprite);
  f.Field("_isUsingIndex", _isUsingIndex);
  f.Field("_loop", _loop);
}

}  // namespace murkwell
