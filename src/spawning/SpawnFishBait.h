#pragma once
// The lure: when the player takes a bait item, a lure on its line is cast at one of the cast
// points and reeled RangeMove units towards the stage's middle line (slightly upwards, tilted 3
// degrees) over Duration seconds; 2 s later it is hidden again. While it is out, every Big and
// Monster fish under the stage's GameManager (pelicans aside) leaves its wander and steers to it
// (FishSeekBait); when it is hidden they wander again.
//
// A second cast while one is out starts its own reel and replaces the list of chasers; whichever
// reel ends first hides the lure and lets the latest chasers go.
//
// The cast points must not be empty: without any the spawner says so in the log and never casts.
// A child of the stage's GameManager; the lure (LureObj) is an object of the stage, hidden until
// cast.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "play/BaitSpawner.h"

namespace murkwell {

class Fish;
class GameObject;

class SpawnFishBait : public ComponentOf<SpawnFishBait, BaitSpawner> {
 public:
  static constexpr const char* kTypeName = "SpawnFishBait";
  static constexpr float kTiltDegrees = 3;
  static constexpr float kHideAfter = 2;  // seconds after the reel ends

  std::vector<Vector3> SpawnPointList;  // object data: cast points, offsets from the spawner
  float RangeMove = 30;                 // how far the lure is reeled
  float Duration = 6;                   // how long the reeling takes
  Ref<GameObject> LureObj;              // object data: the lure
  std::vector<Ref<Fish>> ListFish;      // the fish chasing the lure now

  void SpawnABait() override;
  void ActiveSeek();
  void DeActiveSeek();

  void Start() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
