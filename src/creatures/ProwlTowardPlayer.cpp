/*
 * Keeps a list of fish that are on their way to a point near the player. Update runs a clock that
 * counts only while play is running, refreshes the course of each listed fish through KeepCourse,
 * and drops those it rejects. When the next prowl is due, it gathers the children able to hunt and
 * hands random ones to SendTowardPlayer, which fixes the aim and adds them to the list.
 */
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
  f.Field("_prowlFor", _prowlFor, Limits::AtLeast(0));
}

void ProwlTowardPlayer::Start() {
  _playSeconds = 0;
  _nextProwl = _startAfter;
}

void ProwlTowardPlayer::Update() {
  StageState* stage = StageState::Current();
  if (!stage || !stage->IsPlayingGame) return;
  _playSeconds += Time::deltaTime();
  if (!_player) _player = GameObject::FindWithTag(TagName::PLAYER);
  Prey* prey = _player ? _player->GetComponent<Prey>() : nullptr;
  if (prey) {
    const int playerSize = ToInt(prey->SizeOfFish());
    // KeepCourse steers as well as tests, so this one pass both moves the prowlers on and removes
    // the finished ones.
    std::erase_if(_prowls, [&](Prowl& p) { return !KeepCourse(p, playerSize); });
  }
  if (_playSeconds < _nextProwl) return;
  // Set before the player is checked, so a dead or absent player uses up the turn. The max guards
  // against a reversed range: (8, 5) gives 8.
  _nextProwl = _playSeconds + Random::Range(_timeBetween.x, std::max(_timeBetween.x, _timeBetween.y));

  if (!prey || prey->IsDead()) return;

  // Every fish of ours that could bite the player and is free to swim.
  std::vector<Fish*> hunters;
  for (auto& child : gameObject().children()) {
    if (!child->activeSelf()) continue;
    Fish* fish = child->GetComponent<Fish>();
    // A school's followers are placed by their leader, so only fish that don't follow can be sent.
    if (!fish || fish->IsDead() || fish->ShouldFollow || fish->IsStun() || fish->IsStopMoving()) continue;
    if (ToInt(fish->SizeOfFish()) <= ToInt(prey->SizeOfFish())) continue;
    if (std::any_of(_prowls.begin(), _prowls.end(), [&](const Prowl& p) { return p.fish.get() == fish; })) continue;
    hunters.push_back(fish);
  }
  for (int sent = 0; sent < _prowlers && !hunters.empty(); ++sent) {
    // Each pick leaves the list, so no fish is drawn twice. One that SendTowardPlayer refuses
    // still uses up its turn.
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
  Vector2 aim{target.x + Random::Range(-_aimSpread, _aimSpread), target.y + Random::Range(-_aimSpread, _aimSpread)};
  // Never past the fish's own limits, which would turn it back at once.
  aim.x = std::clamp(aim.x, fish._limitHorizontal.x, std::max(fish._limitHorizontal.x, fish._limitHorizontal.y));
  aim.y = std::clamp(aim.y, fish._limitVertical.x, std::max(fish._limitVertical.x, fish._limitVertical.y));
  // The distance is measured to the aim point, not to the player.
  if ((aim - Vector2{me.x, me.y}).Magnitude() < std::max(_keepAway, 1e-3f)) return false;
  Prowl prowl{Ref<Fish>(&fish), aim, _playSeconds + _prowlFor};
  // Gives the fish its first heading at once and keeps one that can't go out of the list.
  if (!KeepCourse(prowl, ToInt(prey->SizeOfFish()))) return false;
  _prowls.push_back(prowl);
  return true;
}

bool ProwlTowardPlayer::KeepCourse(Prowl& prowl, int playerSize) {
  Fish* fish = prowl.fish.get();
  if (!fish || fish->IsDead() || fish->ShouldFollow || fish->IsStun() || fish->IsStopMoving()) return false;
  if (!fish->gameObject().activeInHierarchy() || ToInt(fish->SizeOfFish()) <= playerSize) return false;
  if (_playSeconds > prowl.until) return false;
  const Vector3 me = fish->transform().position();
  const Vector2 to{prowl.aim.x - me.x, prowl.aim.y - me.y};
  const float distance = to.Magnitude();
  // The small floor also keeps the division below away from zero when _keepAway is 0.
  if (distance < std::max(_keepAway, 1e-3f)) return false;
  // Cruising speed along the way there; the vertical part stays within what the fish may swim.
  const float speed = fish->_limitSpeedMove.x * _speedFactor;
  // With a top speed of 5 and a factor of 0.6 the speed is 3; a gap of (6, 8) is 10 long and gives
  // (1.8, 2.4).
  Vector2 velocity = to * (speed / distance);
  // A limit of 1 would cut that 2.4 to 1 and leave x alone, so the path is flatter at first. The
  // heading is worked out anew on each call, which corrects for it.
  velocity.y = std::clamp(velocity.y, -fish->_limitSpeedMove.y, fish->_limitSpeedMove.y);
  // Compared with the fish's present heading, so a turn it made by itself is overridden on the
  // next call.
  if ((velocity - fish->DirectionMove()).SqrMagnitude() > 1e-6f) {
    fish->_desiredDirectionMove = velocity;
    fish->SetDirectionMove(velocity);
  }
  return true;
}

}  // namespace murkwell
