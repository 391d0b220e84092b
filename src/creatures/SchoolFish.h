#pragma once
// A school: fish swimming in formation behind a leader, which changes every few seconds. When
// the player eats the last member, the stage pays the school bonus.

#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Fish;

class SchoolFish : public ComponentOf<SchoolFish> {
 public:
  static constexpr const char* kTypeName = "SchoolFish";

  std::int32_t TotalFish = 0;                  // members still alive; the member count on the first frame
  std::vector<Ref<Fish>> ListFish;             // members, leader included (filled by the spawner)
  std::vector<Vector3> _listDistanceAndFactor; // per index: x, y offset behind the leader, z follow factor
  Ref<Fish> _targetFish;                       // the leader
  float _countTime = 0;                        // seconds until the next change of leader

  // Called once by the spawner after adding the members.
  void SetupSchoolFish();
  // Subscribed to every member's FishDead.
  void Dead(Fish* fish, bool byPlayer);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  void MakeLeader(Fish& leader);
};

}  // namespace murkwell
