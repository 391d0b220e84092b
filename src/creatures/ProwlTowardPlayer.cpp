#include "creatures/ProwlTowardPlayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/Names.h"
#include "core/SharedTypes.h"
#include "creatures/Fish.h"
#include "creatures/Prey.h"
#include "creatures/StageState.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(ProwlTowardPlayer);

void ProwlTowardPlayer::DeclareFields(FieldVisitor& f) {
  f.Field("_startAfter", _startAfter, Limits::AtLeast(0));
  f.Field("_timeBetween", _timeBetween);
  f.Field("_prowlers", _prowlers, Limits::AtLeast(0));
  f.Field("_aimSpread", _aimSpread, Limits::AtLeast(0));
  f.Field("_speedFactor", _speedFactor, Limits::AtLeast(0));
  f.Field("_keepAway", _keepAway, Limits::AtLeast(0));
}

void ProwlTowardPlayer::Start() {
  _playSeconds = 0;
  _nextProwl = _startAfter;
}

void ProwlTowardPlayer::Update() {
  StageState* stage = StageState::Current();
  if (!stage || !stage->IsPlayingGame) return;
  _playSeconds += Time::deltaTime();
  if (_playSeconds < _nextProwl) return;
  _nextProwl = _playSeconds + Random::Range(_timeBetween.x, std::max(_timeBetween.x, _timeBetween.y));

  if (!_player) _player = GameObject::FindWithTag(TagName::PLAYER);
  if (!_player) return;
  Prey* prey = _player->GetComponent<Prey>();
  if (!prey || prey->IsDead()) return;

  // Every fish of ours that could bite the player and is free to swim.
  std::vector<Fish*> hunters;
  for (auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    Fish* fish = child->GetComponent<Fish>();
    if (!fish || fish->IsDead() || fish->ShouldFollow || fish->IsStun() || fish->IsStopMoving()) continue;
    if (ToInt(fish->SizeOfFish()) <= ToInt(prey->SizeOfFish())) continue;
    hunters.push_back(fish);
  }
  for (int sent = 0; sent < _prowlers && !hunters.empty(); ++sent) {
    const int pick = Random::Range(0, static_cast<int>(hunters.size()));
    SendTowardPlayer(*hunters[pick], *_player);
    hunters.erase(hunters.begin() + pick);
  }
}

bool ProwlTowardPlayer::SendTowardPlayer(Fish& fish, GameObject& player) {
  Prey* prey = player.GetComponent<Prey>();
  if (!prey || ToInt(fish.SizeOfFish()) <= ToInt(prey->SizeOfFish())) return false;
  const Vector3 me = fish.transform().position();
  const Vector3 target = player.transform().position();
  Vector2 to{target.x + Random::Range(-_aimSpread, _aimSpread) - me.x,
             target.y + Random::Range(-_aimSpread, _aimSpread) - me.y};
  const float distance = to.Magnitude();
  if (distance < std::max(_keepAway, 1e-3f)) return false;
  // Cruising speed along the way there; the vertical part stays within what the fish may swim.
  const float speed = fish._limitSpeedMove.x * _speedFactor;
  Vector2 velocity = to * (speed / distance);
  velocity.y = std::clamp(velocity.y, -fish._limitSpeedMove.y, fish._limitSpeedMove.y);
  fish._desiredDirectionMove = velocity;
  fish.SetDirectionMove(velocity);
  return true;
}

}  // namespace murkwell
