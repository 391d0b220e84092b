#pragma once
// A pelican above the water. It rests where it was placed; every TimeSpawnPelican.x..y seconds it
// crosses to the mirror of its place on the other side of the stage's middle line in DurationMove
// seconds, and on 49 passes in 100 it dives on the way: 0.2 to 0.5 of the pass in, it drops to
// LimitVertical.x in a twentieth of the pass with its pouch moved to SuckEatPos, stays a quarter
// of the pass and climbs back.
//
// The pouch is a fish mouth (FishEatArea): it eats smaller fish and a smaller player that it
// touches. The pelican's body is a Fish whose own movement stays off (IsStopMoving).
//
// A pelican belongs on a stage with a water surface; on one without, it says so in the log and
// never flies.

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class Fish;
class FishAnimator;
class FishEatArea;
class GameObject;

class PelicanController : public ComponentOf<PelicanController> {
 public:
  static constexpr const char* kTypeName = "PelicanController";

  Ref<Fish> FishController;          // own object, taken at start
  Ref<FishEatArea> EatArea;          // object data: the pouch
  Vector3 StartEatPos;               // the pouch's local position at start
  Vector3 SuckEatPos{0, 0, 0};       // the pouch's local position while diving
  Vector2 LimitVertical{0, 0};       // x: the height it dives to
  Vector2 TimeSpawnPelican{0, 0};    // shortest and longest rest between passes, seconds
  float DurationMove = 6;            // one pass, seconds
  Ref<GameObject> _splashPrefap;     // object data, may be absent: copied on the surface as it dives in

  // Authoring aids.
  void SetEatSuckPos();
  void ManualSetMin();
  void ManualSetMax();

  // The rest, pass and dive going on (for the bot and tests: a pouch below the surface bites).
  bool IsDiving() const { return _diving; }

  void Start() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine Fly();
  void MovePouch(Vector3 to);
  void Splash();

  Ref<FishAnimator> _fishAnimator;
  Vector3 _startPosition;
  bool _diving = false;
};

}  // namespace murkwell
