/*
 * Ties a balloon's life to the item it carries through tweens and one event subscription. AddItem
 * starts a drift and a bob, both tagged with the balloon, and whichever comes first, the end of
 * the drift or ItemGet, kills them and ends the balloon in its own way.
 */
#include "creatures/BalloonManager.h"

#include <algorithm>

#include "creatures/Item.h"
#include "creatures/StageState.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"

namespace murkwell {

MURKWELL_REGISTER_COMPONENT(BalloonManager);

void BalloonManager::DeclareFields(FieldVisitor& f) { f.Field("itemHold", itemHold); }

void BalloonManager::OnDestroy() {
  Tweens::Kill(this);
  if (itemHold) itemHold->ItemGotEat.RemoveOwner(this);
}

void BalloonManager::AddItem(Item& item, float from, float to, float rangeMove) {
  // 1. Hold the item.
  itemHold = item;
  // The balloon jumps to the item before adopting it; the other order would drag the item along.
  transform().SetPosition(item.transform().position());
  item.transform().SetParent(&transform(), true);
  item.ItemGotEat.Add([this](Item* taken) { ItemGet(taken); }, this);

  const StageState* stage = StageState::Current();
  const float middle = stage ? stage->MiddlePoint : 0;
  const Vector3 at = transform().position();

  // 2. Drift towards the middle; at its end the item and the balloon go.
  const float side = at.x > middle ? -1.0f : 1.0f;
  // With the middle at 0, a balloon at x 8 and rangeMove 5 drifts to 3.
  Tweens::MoveX(transform(), at.x + rangeMove * side, Random::Range(from, to)).SetTarget(this).OnComplete([this] {
    Ref<BalloonManager> self = this;
    if (itemHold) {
      // Unsubscribed first, so RemoveItem cannot reach ItemGet through this handler.
      itemHold->ItemGotEat.RemoveOwner(this);
      itemHold->RemoveItem();
    }
    if (!self) return;
    Tweens::Kill(this);
    Destroy(gameObject());
  });

  // 3. Bob, never lower than just above the water line.
  const float sign = Random::Range(0, 100) <= 50 ? -1.0f : 1.0f;
  const int k = Random::Range(2, 5);
  float bobTo = at.y + sign * static_cast<float>(k);
  // With the limit at 2, a target of 1 is raised to 2.75.
  if (stage) bobTo = std::max(bobTo, stage->GetLimitVerticalForFish().y + kAboveWaterLine);
  Tweens::MoveY(transform(), bobTo, kBobSeconds).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo).SetTarget(this);
}

void BalloonManager::ItemGet(Item* item) {
  if (item) item->ItemGotEat.RemoveOwner(this);
  // Kill comes before the new tween, which carries the same tag and would die with the others.
  Tweens::Kill(this);
  Ref<GameObject> self = gameObject();
  Tweens::LocalMoveY(transform(), transform().localPosition().y + kFlyAway, kFlyAwaySeconds)
      .SetTarget(this)
      .OnComplete([self] {
        if (self) Destroy(*self);
      });
}

}  // namespace murkwell
