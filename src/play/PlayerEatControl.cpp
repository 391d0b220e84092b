#include "play/PlayerEatControl.h"

#include "core/AudiosName.h"
#include "core/Names.h"
#include "creatures/Fish.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"

// The boss's tail and the pickups join the mouth's menu once those creatures swim in the game.
#if __has_include("creatures/TailController.h")
#include "creatures/TailController.h"
#define MURKWELL_MOUTH_BITES_TAILS 1
#endif
#if __has_include("creatures/Item.h")
#include "creatures/Item.h"
#define MURKWELL_MOUTH_TAKES_ITEMS 1
#endif

namespace murkwell {
namespace {

constexpr float kSwallowSeconds = 0.12f;  // a fish dies into the mouth over this long

// The player's reactions to what it swallows. Each one acts as soon as the fish has learnt it
// (poison tints and reverses it, a speed-up, a shield bubble, ...); until then the bite is just a bite.
template <class P> void Poison(P& p) {
  if constexpr (requires { p.GetPoision(); }) p.GetPoision();
}

#ifdef MURKWELL_MOUTH_TAKES_ITEMS
void PlaySound(const char* name) {
  if (auto* s = SoundManager::Instance()) s->PlaySound(name, false);
}

template <class P> void JellyFishSting(P& p) {
  if constexpr (requires { p.GetJellyFishStun(); }) p.GetJellyFishStun();
}
template <class P, class O> void StunAll(P& p, O* particle, O* explosion) {
  if constexpr (requires { p.GetItemStunAll(particle, explosion, false); }) p.GetItemStunAll(particle, explosion, false);
}
template <class P> void SpeedUp(P& p) {
  if constexpr (requires { p.GetSpeedUp(); }) p.GetSpeedUp();
}
template <class P> void Fury(P& p) {
  if constexpr (requires { p.FurryMode(); }) {
    p.SetShouldUpdate(false);
    p.StartRoutine(p.FurryMode());
  }
}
template <class P> void Shield(P& p) {
  if constexpr (requires { p.GetShield(); }) p.GetShield();
}
template <class P, class O> void Mushroom(P& p, O* particle, Vector3 at) {
  if constexpr (requires { p.GetMushroom(particle, at); }) p.GetMushroom(particle, at);
}
template <class P> void Light(P& p) {
  if constexpr (requires { p.GetLight(); }) p.GetLight();
}
template <class P> void FishBait(P& p) {
  if constexpr (requires { p.GetFishBait(); }) p.GetFishBait();
}

// One pickup in the mouth, by its kind. "Take" flies the item into the mouth and marks it taken.
template <class ItemT>
void TakeItem(PlayerController& player, ItemT& item, Vector3 mouth) {
  GameManager* manager = GameManager::Instance();
  const Vector3 at = item.transform().position();
  auto take = [&] { item.GetInto(mouth); };
  using Pop = EVibrationType;

  switch (item.TypeOfItem()) {
    case ItemType::JellyFish:
      if (auto* particle = item.GetParticleStun(); particle && player.ShouldUpdate()) {
        GameObject& sting = Instantiate(*particle, &player.transform());
        sting.transform().SetLocalPosition({0, 0, 0});
        sting.transform().SetLocalScale(sting.transform().localScale() * player.GetOffsetScale());
        JellyFishSting(player);
        CustomVibration::Do(Pop::VibrateSuperLight_Peek);
        PlaySound(AudiosName::SE_GETJELLYFISH);
      }
      break;
    case ItemType::Boom:
      break;  // mines go off through their own trigger
    case ItemType::StunItem:
      CustomVibration::Do(Pop::VibrateLight_Pop);
      take();
      StunAll(player, item.GetParticleStun(), item.GetExplosionEffect());
      break;
    case ItemType::SpeedUp:
      CustomVibration::Do(Pop::VibrateSuperLight_Peek);
      take();
      SpeedUp(player);
      break;
    case ItemType::Fury:
      CustomVibration::Do(Pop::VibrateLight_Pop);
      take();
      Fury(player);
      break;
    case ItemType::Shield:
      CustomVibration::Do(Pop::VibrateLight_Pop);
      take();
      Shield(player);
      break;
    case ItemType::Mushroom:
      CustomVibration::Do(Pop::VibrateLight_Pop);
      take();
      Mushroom(player, item.GetParticleStun(), at);
      break;
    case ItemType::ExpandLight:
      CustomVibration::Do(Pop::VibrateLight_Pop);
      take();
      Light(player);
      break;
    case ItemType::FishBait:
      CustomVibration::Do(Pop::VibrateLight_Pop);
      PlaySound(AudiosName::SE_LURECAST);
      take();
      FishBait(player);
      break;
    case ItemType::StarFish:
      PlaySound(AudiosName::SE_GET_ITEM);
      if (manager) manager->GetItem(ItemType::StarFish, at);
      take();
      player.EatStarFish();
      break;
    case ItemType::Pearl:
      PlaySound(AudiosName::SE_GET_ITEM);
      if (manager) manager->GetItem(ItemType::Pearl, at);
      take();
      PlaySound(AudiosName::SE_EAT_PEARL);
      player.EatPearl(item.IsBlackPearl);
      if (manager) manager->AddPearl(item.IsBlackPearl);
      CustomVibration::Do(Pop::VibrateSuperLight_Peek);
      break;
    case ItemType::Time:
      PlaySound(AudiosName::SE_GET_ITEM);
      take();
      PlaySound(AudiosName::SE_GET_ITEM);
      player.EatTimeItem();
      break;
    case ItemType::None:
      PlaySound(AudiosName::SE_GET_ITEM);
      take();
      break;
  }
}
#endif

}  // namespace

MURKWELL_REGISTER_COMPONENT(PlayerEatControl);

void PlayerEatControl::OnTriggerEnter2D(Collider2D& other) {
  if (!_player || _player->IsStun) return;
  PlayerController& player = *_player;
  GameObject& object = other.gameObject();
  const Vector3 mouth = transform().position();

  if (object.CompareTag(TagName::FISH)) {
    if (Fish* fish = object.GetComponent<Fish>()) {
      // Its own size and smaller; a fish already dying is left alone.
      if (ToInt(player.SizeOfFish()) < ToInt(fish->SizeOfFish()) || fish->IsDead()) return;
      const FishSize size = fish->SizeOfFish();
      player.EataFish(size);
      fish->DeadInto(mouth, kSwallowSeconds);
      // A poisonous fish counts as eaten but scores nothing.
      if (fish->IsPoistion()) {
        Poison(player);
      } else if (GameManager* manager = GameManager::Instance()) {
        manager->AddScore(size);
      }
      return;
    }
#ifdef MURKWELL_MOUTH_BITES_TAILS
    if (TailController* tail = object.GetComponent<TailController>()) {
      tail->GotBite();
      player.EatTail();
    }
#endif
    return;
  }

#ifdef MURKWELL_MOUTH_TAKES_ITEMS
  if (object.CompareTag(TagName::ITEM))
    if (Item* item = object.GetComponent<Item>(); item && !item->IsGet()) TakeItem(player, *item, mouth);
#endif
}

void PlayerEatControl::DeclareFields(FieldVisitor& f) { f.Field("_player", _player); }

}  // namespace murkwell
