/*
 * Moves a pickup along its path and ends it, either taken by a mouth or removed when a rise
 * completes. The movement methods put a tween on the item whose completion calls RemoveItem, or
 * starts a bob after sinking. GetInto kills that tween first, so a taken item cannot also reach
 * the end of its path. OnDestroy raises ItemGone for whichever ending came about.
 */
#include "creatures/Item.h"

#include "core/CommonDefine.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/data/Resources.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiTween.h"
#include "services/AdsvertMachine.h"

namespace murkwell {
namespace {

constexpr float kIntoMouthSeconds = 0.12f;   // the shrink into the mouth
constexpr float kStunPictureRise = 1.0f;
constexpr float kStunPictureScale = 2.5f;
constexpr float kStunPictureSeconds = 0.5f;

constexpr float kTopThenRemoveDistance = 20.0f;
constexpr int kTopThenRemoveSecondsMin = 10, kTopThenRemoveSecondsMax = 12;
constexpr float kTopDistance = 22.0f;

constexpr float kBobHeight = 0.75f;          // a sunk item bobs this far above where it landed
constexpr float kBobSeconds = 2.5f;          // each way

}  // namespace

MURKWELL_REGISTER_COMPONENT(Item);

// --- lifecycle ---------------------------------------------------------------------------------

void Item::Start() {
  _isGet = false;
  _renderer = GetComponent<SpriteRenderer>();
  if (_renderer) _renderer->SetSortingOrder(_renderer->sortingOrder() + 1);
  Vector3 scale = transform().localScale();
  scale.z = scale.x;
  transform().SetLocalScale(scale);
  // Comes after the sorting order was raised, because the timer copy takes its order from this
  // renderer.
  if (_itemType == ItemType::StarFish) CheckAddTimeSprite();
}

// The movement callbacks capture this, so their tweens must not run on without the item.
void Item::OnDisable() { Tweens::Kill(this); }

void Item::OnDestroy() {
  Tweens::Kill(this);
  ItemGone(this);
}

void Item::DeclareFields(FieldVisitor& f) {
  f.Field("_itemType", _itemType);
  f.Field("isSpawnTimeItem", isSpawnTimeItem);
  f.Field("_particleStun", _particleStun);
  f.Field("_stunImg", _stunImg);
  f.Field("_effectExplosion", _effectExplosion);
  f.Field("IsBlackPearl", IsBlackPearl);
}

// Looks the renderer up when _renderer is still empty, so the answer does not depend on Start
// having run.
bool Item::IsVisible() const {
  const SpriteRenderer* renderer = _renderer ? _renderer.get() : GetComponent<SpriteRenderer>();
  return renderer && renderer->isVisible();
}

// --- the time-item swap ------------------------------------------------------------------------

void Item::CheckAddTimeSprite() {
  const AdsvertMachine* services = AdsvertMachine::Instance();
  const GameMode mode = services ? services->CurrentGameMode : GameMode::Normal;
  // Without a services object the mode counts as Normal, so only isSpawnTimeItem lets the swap go
  // ahead.
  if (mode == GameMode::Normal && !isSpawnTimeItem) return;
  if (mode == GameMode::TimeAttack && CommonDefine::GetCurrentStage() == kStarFishBonusStage) return;

  _itemType = ItemType::Time;
  SpriteRenderer* own = _renderer ? _renderer.get() : GetComponent<SpriteRenderer>();
  // Only the renderer is switched off; the object stays active, so its movement goes on and
  // carries the timer child along.
  if (own) own->SetEnabled(false);

  GameObject* timer = Resources::Load(kTimerSprite);
  if (!timer) {
    // The item still counts as a time item; it is only invisible.
    Log::Error("Item '" + gameObject().name() + "': no template " + kTimerSprite + " to show a time item");
    return;
  }
  GameObject& copy = Instantiate(*timer, &transform());
  copy.transform().SetLocalPosition({0, 0, 0});
  copy.transform().SetLocalScale({1, 1, 1});
  // The copy takes the hidden sprite's place in the drawing order.
  if (own)
    if (auto* picture = copy.GetComponent<SpriteRenderer>()) picture->SetSortingOrder(own->sortingOrder());
  copy.SetActive(true);
}

// --- endings -----------------------------------------------------------------------------------

void Item::GetInto(Vector3 position) {
  // 1. Taken: the event, the flag, the drift stops.
  ItemGotEat(this);
  _isGet = true;
  // Must come before the new sequence is made: that one is targeted at the item too, and a later
  // kill would end the shrink. Killing the rise also keeps its RemoveItem from raising ItemGotEat
  // a second time.
  Tweens::Kill(this);

  // 2. Into the mouth, then gone.
  Ref<GameObject> self = gameObject();
  // Shrink and move run side by side for the same 0.12 s. The callback holds a Ref and tests it,
  // since the object may already be gone by then.
  Tweens::CreateSequence()
      .SetTarget(this)
      .Append(Tweens::Scale(transform(), 0.0f, kIntoMouthSeconds))
      .Join(Tweens::Move(transform(), position, kIntoMouthSeconds))
      .AppendCallback([self] {
        if (self) Destroy(*self);
      });

  // 3. A stun item leaves its picture where it was taken.
  if (_itemType == ItemType::StunItem && _stunImg) ShowStunPicture(position);
}

void Item::ShowStunPicture(Vector3 position) {
  // Made under the item's parent rather than the item, so it neither shrinks with the item nor
  // goes when the item is destroyed.
  GameObject& picture = Instantiate(*_stunImg, transform().parent());
  picture.SetActive(true);
  picture.transform().SetPosition(position);
  picture.transform().SetLocalScale(_stunImg->transform().localScale());
  Ref<GameObject> shown = picture;
  const Vector3 up = picture.transform().localPosition() + Vector3{0, kStunPictureRise, 0};
  // Targeted at the picture: it ends with it, and the item's own kill leaves it alone.
  Tweens::CreateSequence()
      .SetTarget(&picture)
      .Append(Tweens::LocalMove(picture.transform(), up, kStunPictureSeconds))
      .Join(Tweens::Scale(picture.transform(), kStunPictureScale, kStunPictureSeconds))
      .AppendCallback([shown] {
        if (shown) Destroy(*shown);
      });
}

void Item::GetImmediately() {
  _isGet = true;
  Destroy(gameObject());
}

void Item::RemoveItem() {
  ItemGotEat(this);
  Destroy(gameObject());
}

// --- movement ----------------------------------------------------------------------------------

void Item::RiseThenRemove(float distance, float duration) {
  // The goal is relative to where the item stands now: from local y -6 with a distance of 22 it
  // ends at 16.
  const float target = transform().localPosition().y + distance;
  Tweens::LocalMoveY(transform(), target, duration).SetTarget(this).OnComplete([this] { RemoveItem(); });
}

void Item::MoveToTopThenRemove() {
  // The integer Range leaves out its upper bound, so the 1 added makes 12 possible: the rise takes
  // 10, 11 or 12 seconds.
  const int seconds = Random::Range(kTopThenRemoveSecondsMin, kTopThenRemoveSecondsMax + 1);
  RiseThenRemove(kTopThenRemoveDistance, static_cast<float>(seconds));
}

void Item::MoveToTopWithDuration(float min, float max) { RiseThenRemove(kTopDistance, Random::Range(min, max)); }

void Item::MoveToTopWithDuration(float min, float max, float distance) {
  RiseThenRemove(distance, Random::Range(min, max));
}

void Item::MoveToTopWithDurationNDistance(float min, float max, float disMin, float disMax) {
  // Drawn in its own statement so that the duration always uses the first random number; C++ does
  // not fix the order in which two arguments are evaluated.
  const float duration = Random::Range(min, max);
  RiseThenRemove(Random::Range(disMin, disMax), duration);
}

void Item::MoveToBottomWithDuration(float min, float max, float distance) {
  // From local y 5 with a distance of 8 the item lands at -3, then bobs between -3 and -2.25.
  const float target = transform().localPosition().y - distance;
  Tweens::LocalMoveY(transform(), target, Random::Range(min, max))
      .SetEase(Ease::Linear)
      .SetTarget(this)
      .OnComplete([this] {
        // Landed: bob above the landing point until taken, on game time.
        const Vector3 landed = transform().localPosition();
        // The bob is a component of its own, added only on landing, and needs no completion step
        // because it goes back and forth without removing the item.
        auto& bob = gameObject().AddComponent<PositionTween>();
        bob.from = landed;
        bob.to = landed + Vector3{0, kBobHeight, 0};
        bob.duration = kBobSeconds;
        bob.style = TweenStyle::PingPong;
        bob.ignoreTimeScale = false;
      });
}

}  // namespace murkwell
