#pragma once
// Sends bigger fish toward a player who keeps away from them. Placed on an object whose children
// are fish (a spawner, the stage's resident fish): once play has run for a while, every few
// seconds it picks fish bigger than the player and heads them at cruising speed for a point near
// where the player was. They are not homing: the aim is fixed when they set off, and after a few
// seconds (or on arrival) their own wandering takes over again, so a watchful player can slip
// away, but nobody is safe for long in a quiet corner.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Fish;
class GameObject;

class ProwlTowardPlayer : public ComponentOf<ProwlTowardPlayer> {
 public:
  static constexpr const char* kTypeName = "ProwlTowardPlayer";

  float _startAfter = 20;            // seconds of play before the first prowl
  Vector2 _timeBetween{5, 8};        // seconds between two prowls (low, high)
  int _prowlers = 1;                 // fish sent at each prowl
  float _aimSpread = 2.5f;           // the aim point lies this far around the player, at most
  float _speedFactor = 0.6f;         // share of the fish's largest speed it prowls at
  float _keepAway = 4;               // fish already this close are left to their own devices
  float _prowlFor = 4;               // seconds a sent fish keeps its course, at most

  void Start() override;
  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

  // Heads one fish for the player now (when it is bigger than the player); true when it went.
  bool SendTowardPlayer(Fish& fish, GameObject& player);

 private:
  struct Prowl {
    Ref<Fish> fish;
    Vector2 aim;
    float until = 0;
  };
  // Holds each sent fish on its course; false once it has arrived, given up or can't go on.
  bool KeepCourse(Prowl& prowl, int playerSize);
  std::vector<Prowl> _prowls;
  float _playSeconds = 0;
  float _nextProwl = 0;
  Ref<GameObject> _player;
};

}  // namespace murkwell
