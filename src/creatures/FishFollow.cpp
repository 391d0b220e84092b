/*
 * Makes a fish trail a target by easing it towards a place kept at an offset from that target.
 * Start measures the offset and copies the target's velocity; Update then moves, drifts and turns
 * the follower until the target is lost, when LetGo ends the following.
 */
#include "creatures/FishFollow.h"

#include <cmath>

#include "creatures/Fish.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {
namespace {
constexpr float kFactorLow = 0.01f, kFactorHigh = 0.05f;
constexpr float kDriftEveryLow = 2, kDriftEveryHigh = 3;
constexpr float kDriftLow = 0.5f, kDriftHigh = 1.5f;
}  // namespace

MURKWELL_REGISTER_COMPONENT(FishFollow);

void FishFollow::DeclareFields(FieldVisitor& f) { f.Field("TargetFish", _targetFish); }

void FishFollow::Start() {
  // Fetched before the target check because LetGo works through this reference.
  _fishScripts = GetComponent<Fish>();
  if (!_targetFish) {
    Log::Error("FishFollow on '" + name() + "' has no TargetFish to follow; it swims on its own");
    LetGo();
    return;
  }
  // Runs from follower to target, so Update subtracts it: target x 5 and own x 3 give offset 2,
  // and the place is 5 - 2 = 3.
  _offset = _targetFish->transform().position() - transform().position();
  startupOffset = _offset;
  _factorFollow = Random::Range(kFactorLow, kFactorHigh);
  _minTime = kDriftEveryLow;
  _maxTime = kDriftEveryHigh;
  _currentTime = Random::Range(kDriftEveryLow, kDriftEveryHigh);
  if (_fishScripts) {
    _fishScripts->_directionMove = _targetFish->DirectionMove();
    _fishScripts->UpdateRenderer();
  }
  _following = true;
}

void FishFollow::LetGo() {
  _following = false;
  // Only a living fish whose own movement was off needs setting up again; one without ShouldFollow
  // is already wandering.
  if (Fish* own = _fishScripts.get(); own && !own->IsDead() && own->ShouldFollow) {
    own->ShouldFollow = false;
    own->SetupForFish();
  }
}

void FishFollow::Update() {
  if (!_following) return;
  Fish* target = _targetFish.get();
  if (!target || target->IsDead()) {
    LetGo();
    return;
  }
  if (_fishScripts && _fishScripts->IsDead()) return;

  // 1. Close a share of the gap to the place behind the target.
  const Vector3 position = transform().position();
  const Vector3 place = target->transform().position() - _offset;
  transform().SetPosition(position + (place - position) * Clamp01(_factorFollow));

  // 2. Now and then the place drifts.
  _currentTime -= Time::deltaTime();
  if (_currentTime <= 0) {
    _currentTime = Random::Range(_minTime, _maxTime);
    // Scales the first offset, not the current one, so drifts don't compound: a startup x of 2
    // always yields 1 to 3.
    _offset = {Random::Range(kDriftLow * startupOffset.x, kDriftHigh * startupOffset.x),
               Random::Range(kDriftLow * startupOffset.y, kDriftHigh * startupOffset.y), 0};
    _factorFollow = Random::Range(kFactorLow, kFactorHigh);
  }

  // 3. Face the way the target faces.
  if (_fishScripts && transform().localScale().x * target->transform().localScale().x < 0) {
    _fishScripts->_directionMove = target->DirectionMove();
    _fishScripts->UpdateRenderer();
  }
}

}  // namespace murkwell
