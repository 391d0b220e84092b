#pragma once
// Everything the player can pick up, and the sea mines: a sprite object tagged "Item" with this
// component. An item drifts up (or sinks and bobs) on a tween and removes itself at the end of
// its path; a mouth that touches it takes it with GetInto, and it shrinks into the mouth.
//
// What an item does to the player is the player's mouth's business (PlayerEatControl); the item
// only knows its kind, how it moves and how it ends.
//
// Endings. An item ends in one of three ways, and ItemGotEat fires at most once:
//   GetInto(position)  taken: raises ItemGotEat, shrinks into `position` over 0.12 s, destroyed;
//   RemoveItem()       its path ended: raises ItemGotEat, destroyed at once;
//   GetImmediately()   taken without a show (the fury takes star fish this way): no event.
// A mine that goes off (ItemTrigger) ends its item without the event too. Whatever ends it,
// ItemGone fires when the item's object is destroyed: a spawner that counts its items listens
// to it, so an item swept off by the fury or the stun-all still counts down.
//
// Time items. A star fish turns into a time item (CheckAddTimeSprite, run at its start) in the
// time-attack mode on every stage but the star-fish bonus stage, and in the normal mode when
// isSpawnTimeItem is set: its type becomes Time, its own sprite hides and a copy of
// "Prefaps/TimerSprite" shows in its place.
//
// Tweens. Every movement tween is targeted at the item and killed when the item is disabled.

#include "core/SharedTypes.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class GameObject;
class SpriteRenderer;

class Item : public ComponentOf<Item> {
 public:
  static constexpr const char* kTypeName = "Item";
  using ItemType = murkwell::ItemType;

  // The stage whose star fish stay star fish in the time-attack mode (its goal is star fish).
  static constexpr int kStarFishBonusStage = 54;
  static constexpr const char* kTimerSprite = "Prefaps/TimerSprite";

  // --- fields, in declaration order --------------------------------------------------------
  ItemType _itemType = ItemType::None;  // object data; through TypeOfItem
  QuietEvent<Item*> ItemGotEat;         // taken by GetInto or removed by RemoveItem
  QuietEvent<Item*> ItemGone;           // its object is being destroyed, however it ended
  bool isSpawnTimeItem = false;         // object data: a star fish that is a time item in the normal mode
  Ref<GameObject> _particleStun;        // object data: handed to the player's stun reactions
  Ref<GameObject> _stunImg;             // object data: the picture shown where a stun item is taken
  Ref<GameObject> _effectExplosion;     // object data: handed to the player's stun-all
  bool IsBlackPearl = false;            // set by the oyster that made the pearl
  Ref<SpriteRenderer> _renderer;        // own object, taken at start

  // --- properties ----------------------------------------------------------------------------
  ItemType TypeOfItem() const { return _itemType; }
  void SetTypeOfItem(ItemType type) { _itemType = type; }
  bool IsGet() const { return _isGet; }
  void SetIsGet(bool value) { _isGet = value; }
  GameObject* GetParticleStun() const { return _particleStun.get(); }
  GameObject* GetExplosionEffect() const { return _effectExplosion.get(); }
  // False without a sprite renderer; else whether the sprite is on screen.
  bool IsVisible() const;

  // --- endings -------------------------------------------------------------------------------
  void GetInto(Vector3 position);
  void GetImmediately();
  void RemoveItem();

  // --- movement ------------------------------------------------------------------------------
  // Up 20 over a whole number of seconds from 10 to 12, then RemoveItem.
  void MoveToTopThenRemove();
  // Up 22 over min..max seconds, then RemoveItem.
  void MoveToTopWithDuration(float min, float max);
  // Up `distance` over min..max seconds, then RemoveItem.
  void MoveToTopWithDuration(float min, float max, float distance);
  // Up disMin..disMax over min..max seconds, then RemoveItem.
  void MoveToTopWithDurationNDistance(float min, float max, float disMin, float disMax);
  // Down `distance` over min..max seconds (linear); then it stays, bobbing 0.75 up and back,
  // 2.5 s each way, until taken.
  void MoveToBottomWithDuration(float min, float max, float distance);

  // The time-item swap (see the top of this file).
  void CheckAddTimeSprite();

  // --- lifecycle -----------------------------------------------------------------------------
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  // Up by `distance` over `duration`, then RemoveItem.
  void RiseThenRemove(float distance, float duration);
  void ShowStunPicture(Vector3 position);

  bool _isGet = false;
};

}  // namespace murkwell
