#include "creatures/SchoolFish.h"

#include <algorithm>

#include "creatures/Fish.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "creatures/StageState.h"

namespace murkwell {
namespace {

constexpr float kFollowFactorLow = 0.01f;   // share of the gap a follower closes per frame
constexpr float kFollowFactorHigh = 0.05f;
constexpr int kFirstLeaderChangeLow = 5;    // whole seconds, upper bound excluded
constexpr int kFirstLeaderChangeHigh = 8;
constexpr int kLeaderChangeLow = 5;
constexpr int kLeaderChangeHigh = 11;

}  // namespace

MURKWELL_REGISTER_COMPONENT(SchoolFish);

void SchoolFish::DeclareFields(FieldVisitor& f) { f.Field("ListFish", ListFish); }

void SchoolFish::MakeLeader(Fish& leader) {
  _targetFish = &leader;
  leader.ShouldFollow = false;
}

void SchoolFish::SetupSchoolFish() {
  if (ListFish.empty() || !ListFish.front()) return;

  // The first member leads and picks the heading for everyone.
  Fish& leader = *ListFish.front();
  MakeLeader(leader);
  leader.SetupForFish();

  const Vector3 leaderPosition = leader.transform().position();
  for (Ref<Fish>& member : ListFish) {
    if (!member) continue;
    const Vector3 memberPosition = member->transform().position();
    _listDistanceAndFactor.push_back({leaderPosition.x - memberPosition.x, leaderPosition.y - memberPosition.y,
                                      Random::Range(kFollowFactorLow, kFollowFactorHigh)});
    member->SetDirectionMoveImmediately(leader.DirectionMove());
  }
  _countTime = static_cast<float>(Random::Range(kFirstLeaderChangeLow, kFirstLeaderChangeHigh));
  // Counted now as well as on the first frame: a member eaten before then (a spawner's batch can
  // land in a mouth) must not look like the school's last.
  TotalFish = static_cast<std::int32_t>(ListFish.size());
}

void SchoolFish::Start() { TotalFish = static_cast<std::int32_t>(ListFish.size()); }

void SchoolFish::Update() {
  // Followers close a share of the gap to their place behind the leader, and swim its way.
  if (Fish* leader = _targetFish.get()) {
    const Vector3 leaderPosition = leader->transform().position();
    const Vector2 leaderVelocity = leader->DirectionMove();
    for (std::size_t i = 0; i < ListFish.size() && i < _listDistanceAndFactor.size(); ++i) {
      Fish* member = ListFish[i].get();
      if (!member || member == leader) continue;
      const Vector3 entry = _listDistanceAndFactor[i];
      const Vector3 position = member->transform().position();
      const float share = Clamp01(entry.z);
      member->transform().SetPosition({position.x + (leaderPosition.x - entry.x - position.x) * share,
                                       position.y + (leaderPosition.y - entry.y - position.y) * share,
                                       position.z});
      if (member->DirectionMove().x * leaderVelocity.x < 0) member->SetDirectionMove(leaderVelocity);
    }
  }

  // Now and then another member takes the lead; the places stay with their indexes.
  _countTime -= Time::deltaTime();
  if (_countTime <= 0) {
    _countTime = static_cast<float>(Random::Range(kLeaderChangeLow, kLeaderChangeHigh));
    if (ListFish.empty()) return;
    const int chosen = Random::Range(0, static_cast<int>(ListFish.size()));
    for (int i = 0; i < static_cast<int>(ListFish.size()); ++i)
      if (ListFish[i]) ListFish[i]->ShouldFollow = i != chosen;
    _targetFish = ListFish[chosen];
  }
}

void SchoolFish::OnDestroy() {
  // Members that outlive the school (moved elsewhere) stop reporting to it.
  for (Ref<Fish>& member : ListFish)
    if (member) member->FishDead.RemoveOwner(this);
}

void SchoolFish::Dead(Fish* fish, bool byPlayer) {
  TotalFish -= 1;
  if (TotalFish <= 0) {
    Destroy(gameObject());
    if (byPlayer)
      if (StageState* stage = StageState::Current()) stage->SchoolEaten();
    return;
  }

  const bool wasLeader = _targetFish == fish;
  std::erase_if(ListFish, [fish](const Ref<Fish>& member) { return member.get() == fish; });
  if (!wasLeader || ListFish.empty()) return;

  // The school never waits for a leader: a survivor takes over and everyone takes its heading.
  Fish* leader = ListFish[Random::Range(0, static_cast<int>(ListFish.size()))].get();
  if (!leader) return;
  MakeLeader(*leader);
  for (Ref<Fish>& member : ListFish)
    if (member && member->ShouldFollow) member->SetDirectionMoveImmediately(leader->DirectionMove());
}

}  // namespace murkwell
