/*
 * Casts a lure and has big fish chase it. SpawnABait places and shows the lure, calls ActiveSeek,
 * then leaves the rest to a tween sequence whose last step hides the lure and calls DeActiveSeek.
 * ListFish carries the chasers from one to the other. The sequence is tied to this component so
 * that OnDisable can kill it.
 */
#include "spawning/SpawnFishBait.h"

#include <cmath>
#include <string>

#include "core/AudiosName.h"
#include "core/SharedTypes.h"
#include "creatures/Fish.h"
#include "creatures/FishSeekBait.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "play/GameManager.h"
#include "services/SoundManager.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(SpawnFishBait);

void SpawnFishBait::DeclareFields(FieldVisitor& f) {
  f.Field("SpawnPointList", SpawnPointList);
  f.Field("RangeMove", RangeMove, Limits::AtLeast(0));
  f.Field("Duration", Duration, Limits::AtLeast(0));
  f.Field("LureObj", LureObj);
}

void SpawnFishBait::Start() {
  if (LureObj) LureObj->SetActive(false);
  else Log::Error("SpawnFishBait '" + name() + "' has no lure (LureObj); it never casts");
  if (SpawnPointList.empty())
    Log::Error("SpawnFishBait '" + name() + "' has no cast points (SpawnPointList is empty); it never casts");
}

void SpawnFishBait::SpawnABait() {
  if (!LureObj || SpawnPointList.empty()) return;
  GameManager* manager = GameManager::Instance();
  const float middle = manager ? manager->MiddlePoint : 0;

  // 1. Where it is cast, and which way it is reeled.
  const Vector3 point = SpawnPointList[Random::Range(0, static_cast<int>(SpawnPointList.size()))];
  const Vector3 origin = transform().position();
  // The side is the sign of the reeling direction: with the middle at 0, a cast at x 12 gives -1
  // and goes left. A cast exactly on the middle goes right.
  const float side = origin.x + point.x > middle ? -1.0f : 1.0f;

  // 2. Tilted a little upwards towards the middle, facing that way, shown.
  Transform& lure = LureObj->transform();
  const Vector3 e = lure.localEulerAnglesRaw();
  // The tilt is set outright, not added, so repeated casts do not build up an angle.
  lure.SetLocalEulerAngles({e.x, e.y, side * kTiltDegrees});
  Vector3 scale = lure.localScale();
  // Dropping the old sign first stops an earlier cast from flipping this one: a scale of -2 with
  // side 1 becomes 2.
  scale.x = side * std::fabs(scale.x);
  lure.SetLocalScale(scale);
  lure.SetPosition(origin + point);
  LureObj->SetActive(true);
  SoundManager::Instance()->PlaySound(AudiosName::SE_LURECAST, false);

  // 3. The big fish come.
  ActiveSeek();

  // 4. Reeled along its own rightward axis (after the tilt), then hidden.
  const Vector3 along = lure.right() * (RangeMove * side);
  Ref<GameObject> shown = LureObj;
  Tweens::CreateSequence()
      .Append(Tweens::Move(lure, lure.position() + along, Duration).SetEase(Ease::Linear))
      .AppendInterval(kHideAfter)
      .AppendCallback([this, shown] {
        if (shown) shown->SetActive(false);
        DeActiveSeek();
      })
      .SetTarget(this);
}

void SpawnFishBait::ActiveSeek() {
  // 1. The reel.
  SoundManager::Instance()->PlaySound(AudiosName::SE_LUREREELLOOP, false);

  // 2.-3. Every big fish of the stage, pelicans aside.
  ListFish.clear();
  GameManager* manager = GameManager::Instance();
  if (!manager || !LureObj) return;
  for (Fish* fish : manager->gameObject().GetComponentsInChildren<Fish>(false)) {
    if (fish->IsDead() || ToInt(fish->SizeOfFish()) < ToInt(FishSize::Big)) continue;
    // Pelicans are told apart by object name alone, so renaming one without "Pelican" would make
    // it a chaser.
    if (fish->gameObject().name().find("Pelican") != std::string::npos) continue;
    ListFish.push_back(fish);
  }

  // 4. They steer to the lure instead of wandering.
  for (Ref<Fish>& fish : ListFish) {
    FishSeekBait* seek = fish->GetComponent<FishSeekBait>();
    // Added once per fish and reused by later casts, since DeActiveSeek only clears its target.
    if (!seek) seek = &fish->gameObject().AddComponent<FishSeekBait>();
    seek->SetTarget(&LureObj->transform(), fish.get());
    fish->SetIsStopMoving(true);
  }
}

void SpawnFishBait::DeActiveSeek() {
  for (Ref<Fish>& fish : ListFish) {
    // A chaser may have gone while the lure was out.
    if (!fish) continue;
    if (FishSeekBait* seek = fish->GetComponent<FishSeekBait>()) seek->SetTarget(nullptr, nullptr);
    fish->SetIsStopMoving(false);
    fish->UpdateRenderer();
  }
}

void SpawnFishBait::OnDisable() { Tweens::Kill(this); }

}  // namespace murkwell
