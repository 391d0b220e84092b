#pragma once
// A fish trailing another fish: it keeps roughly the offset it started with, closing a small
// share of the gap each frame, and every 2 to 3 s it picks a new offset (0.5 to 1.5 times the
// first one on each axis) and a new share, so a trail of followers drifts rather than marching.
// It faces the way its target faces.
//
// It leaves the fish's own wander alone: unless ShouldFollow is set on the fish, both move it.
// When the target dies or goes, the follower lets go: it clears ShouldFollow, sets itself up to
// wander like any fish and stops following.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Fish;

class FishFollow : public ComponentOf<FishFollow> {
 public:
  static constexpr const char* kTypeName = "FishFollow";

  Ref<Fish> TargetFish() const { return _targetFish; }
  void SetTargetFish(Ref<Fish> target) { _targetFish = target; }

  Vector3 _offset;          // target position minus own position, drifting
  Vector3 startupOffset;    // the offset measured on the first frame
  float _factorFollow = 0;  // share of the gap closed per frame
  float _minTime = 0;       // 2 once started
  float _maxTime = 0;       // 3 once started
  float _currentTime = 0;   // seconds until the next drift
  Ref<Fish> _fishScripts;   // the fish on its own object

  void Start() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  // The target is gone or dead: swim on alone.
  void LetGo();

  Ref<Fish> _targetFish;    // object data ("TargetFish")
  bool _following = false;
};

}  // namespace murkwell
