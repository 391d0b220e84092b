#pragma once
// Tweens as components, for UI objects authored in scenes: an alpha, a local position or a local
// scale carried between `from` and `to`.
//
//   AlphaTween::Begin(panelObject, 0.25f, 1.0f);          // fade in from where it is
//   auto& swing = letter.AddComponent<PositionTween>();   // or authored on the object
//   swing.from = p; swing.to = p + Vector3{0, 20, 0}; swing.duration = 1.5f;
//   swing.style = TweenStyle::PingPong;
//
// A tween plays while it is active and enabled: after `delay` seconds its factor runs from 0 to 1
// (forward) or 1 to 0 (reverse) over `duration`, eased by `ease` (default OutQuad, the house
// default of every tween), and the value is set from the eased factor each frame in Update. Time
// is real time unless ignoreTimeScale is false, so UI tweens go on while the game is paused.
//
// Styles and onFinished:
//   Once      stops at the end, disables itself, then raises onFinished.
//   Loop      starts over at the end; onFinished at the end of every pass.
//   PingPong  turns round at either end; onFinished at every turn (after one duration at `to`,
//             after two back at `from`, ...).
// A pass ends on the first frame whose clock reaches the duration (within 1e-5 s); overshoot
// carries into the next pass.
//
// PlayForward / PlayReverse enable it and set the direction, going on from the current factor.
// ResetToBeginning puts the factor back to the start of the current direction (and the delay
// back in front), and shows that value.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Ease.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/EnumBounds.h"

namespace murkwell {

class GameObject;

enum class TweenStyle : std::int32_t { Once = 0, Loop = 1, PingPong = 2 };
constexpr EnumBounds<TweenStyle> FieldBounds(TweenStyle) { return {TweenStyle::Once, TweenStyle::PingPong}; }

class UiTween : public Component {
 public:
  // --- authored fields ---------------------------------------------------------------------
  float duration = 1;
  float delay = 0;
  TweenStyle style = TweenStyle::Once;
  Ease ease = kDefaultEase;
  bool ignoreTimeScale = true;

  Event<> onFinished;

  float factor() const { return static_cast<float>(factor_); }
  bool playingForward() const { return forward_; }

  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  void Play(bool forward);
  void ResetToBeginning();
  // Sets the value for a factor (0: from, 1: to) without changing the clock.
  void Sample(float factor);

  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

 protected:
  // Sets the tweened value for an eased factor (0: from, 1: to; may overshoot with Back eases).
  virtual void Apply(float eased) = 0;

 private:
  double factor_ = 0;
  bool forward_ = true;
  bool started_ = false;  // the delay was taken
  float delayLeft_ = 0;
};

// The alpha of the widget on its object (or, without one, of its panel).
class AlphaTween final : public ComponentOf<AlphaTween, UiTween> {
 public:
  static constexpr const char* kTypeName = "AlphaTween";
  float from = 1;
  float to = 1;

  float value() const;
  void SetValue(float alpha);
  // Finds or adds the tween on `object`, from its current alpha to `alpha`, and plays it from
  // the start.
  static AlphaTween& Begin(GameObject& object, float duration, float alpha);

  void DeclareFields(FieldVisitor& f) override;

 protected:
  void Apply(float eased) override;
};

// The local position (or the world position with worldSpace).
class PositionTween final : public ComponentOf<PositionTween, UiTween> {
 public:
  static constexpr const char* kTypeName = "PositionTween";
  Vector3 from{};
  Vector3 to{};
  bool worldSpace = false;

  static PositionTween& Begin(GameObject& object, float duration, Vector3 position, bool worldSpace = false);

  void DeclareFields(FieldVisitor& f) override;

 protected:
  void Apply(float eased) override;
};

// The local scale.
class ScaleTween final : public ComponentOf<ScaleTween, UiTween> {
 public:
  static constexpr const char* kTypeName = "ScaleTween";
  Vector3 from{1, 1, 1};
  Vector3 to{1, 1, 1};

  static ScaleTween& Begin(GameObject& object, float duration, Vector3 scale);

  void DeclareFields(FieldVisitor& f) override;

 protected:
  void Apply(float eased) override;
};

// Springs its object's position to `target` (SpringLerp, Spring.h), then disables itself and
// raises onFinished. Local position unless worldSpace; real time when ignoreTimeScale.
class SpringPosition final : public ComponentOf<SpringPosition> {
 public:
  static constexpr const char* kTypeName = "SpringPosition";
  Vector3 target{};
  float strength = 10;
  bool worldSpace = false;
  bool ignoreTimeScale = true;

  Event<> onFinished;

  // Finds or adds one on `object` and starts it towards `position`.
  static SpringPosition& Begin(GameObject& object, Vector3 position, float strength);

  void Update() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
