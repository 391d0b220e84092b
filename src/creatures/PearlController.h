#pragma once
// An oyster on the sea floor. It stays shut for _timeToOpenMin.._timeToOpenMax seconds, opens for
// half as long, and more often than not (_percentHavePearl) shows a pearl while open: white, or
// black 14 times in 100. When it snaps shut it bites for 0.3 s: the player dies into it whatever
// its size, and so does any fish up to Big; a Monster is not harmed. A pearl still in the shell
// when it shuts is lost. Once the stage has ended the oyster bites nobody.
//
// The shell's animator has the states "Open" and "Close"; the bite is the object's circle
// trigger, enabled only while it snaps shut. The pearl templates are inactive children carrying
// an Item, placed where a pearl shows in the open shell: the first the white, the last the black.

#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class Animator;
class CircleCollider2D;
class Collider2D;
class GameObject;

class PearlController : public ComponentOf<PearlController> {
 public:
  static constexpr const char* kTypeName = "PearlController";

  static constexpr float kOpenSeconds = 0.15f;  // the shell opens before a pearl shows
  static constexpr float kBiteSeconds = 0.3f;   // the bite trigger is on this long as it shuts
  static constexpr float kSwallowSeconds = 0.12f;
  static constexpr int kBlackPearlDrawAbove = 85;  // of draws 0..99, the ones above make a black pearl

  // --- fields, in declaration order --------------------------------------------------------
  std::vector<Ref<GameObject>> _listPrefaps;  // object data: white pearl first, black pearl last
  float _timeToOpenMin = 3;                   // object data: the closed time range, seconds
  float _timeToOpenMax = 5;
  Ref<Animator> _animator;                    // own object
  bool _shoulOpen = true;                     // the next step opens (true) or closes the shell
  Ref<CircleCollider2D> _circleCollider;      // own object: the bite
  Ref<GameObject> _currentItem;               // the pearl in the shell, if any
  float _percentHavePearl = 50;               // chance in percent that an opening shows a pearl

  void Start() override;
  void OnTriggerEnter2D(Collider2D& other) override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  Routine Cycle(float firstWait);
  void PlacePearl();
  void Play(const char* state);

  RoutineHandle _cycle;
};

}  // namespace murkwell
