#pragma once
// The mermaid of a stage's closing show: hidden until the player shows her at the stage clear,
// then she swims at _moveSpeed until she passes _toPosition.x, dropping a pearl every
// _durationSpawnPearl seconds (at most _totalPearl of them); 1.5 s after she arrives the
// stage-clear layout opens. The player may swim after the pearls until then.
//
// Her pearl template is a copy of "Prefaps/Pearl" made on her first frame, an inactive child of
// hers (at the authored template's place, when one is authored). A dropped pearl is a sibling of
// the mermaid: it pops in (scale and opacity from 0) and sinks by (3, -10) over 2 s.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class GameObject;

class MermaidMove : public ComponentOf<MermaidMove> {
 public:
  static constexpr const char* kTypeName = "MermaidMove";
  static constexpr const char* kPearlTemplate = "Prefaps/Pearl";
  static constexpr float kClearLayoutDelay = 1.5f;

  Vector3 _toPosition;               // object data: where the crossing ends (x)
  Vector3 _moveSpeed;                // object data: units per second
  std::int32_t _totalPearl = 10;     // pearls still to drop
  float _durationSpawnPearl = 1;     // object data: seconds between pearls
  float _countTime = 0;              // seconds until the next pearl
  bool _shouldUpdate = false;        // crossing
  Ref<GameObject> _pearlPrefaps;     // the pearl template (replaced on the first frame)

  void SpawnAPearl();
  // Authoring aid: the current position becomes _toPosition.
  void SetToPosition();

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;
};

}  // namespace murkwell
