#include "play/PlayerEatControl.h"

#include "core/AudiosName.h"
#include "core/Names.h"
#include "creatures/Fish.h"
#include "creatures/Item.h"
#include "creatures/TailController.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"
#include "platform/Collider2D.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "services/CustomVibration.h"
#include "services/SoundManager.h"

namespace murkwell {
namespace {

constexpr float kSwallowSeconds = 0.12f;  // a fish dies into the mouth over this long

void PlaySound(const char* name) {
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(name, false);
}
void Vibrate(EVibrationType type) { CustomVibration::Do(type); }

}  // namespace

MURKWELL_REGISTER_COMPONENT(PlayerEatControl);

TriggerInterest PlayerEatControl::triggerInterest() const { return TriggerInterest::OnEnter({TagName::FISH, TagName::ITEM}); }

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
        player.GetPoision();
      } else if (GameManager* manager = GameManager::Instance()) {
        manager->AddScore(size);
      }
      return;
    }
    // A boss's tail, also tagged Fish.
    if (TailController* tail = object.GetComponent<TailController>()) {
      tail->GotBite();
      player.EatTail();
    }
    return;
  }

  if (object.CompareTag(TagName::ITEM)) {
    if (Item* item = object.GetComponent<Item>(); item && !item->IsGet()) TakeItem(*item, mouth);
  }
}

// What the mouth does with each kind of item. "Take" is the item's GetInto: it flies into the
// mouth and is marked taken, so no second mouth (nor a second contact) takes it again.
void PlayerEatControl::TakeItem(Item& item, Vector3 mouth) {
  PlayerController& player = *_player;
  GameManager* manager = GameManager::Instance();
  switch (item.TypeOfItem()) {
    case ItemType::JellyFish:
      // A sting, not a pickup: the jellyfish stays.
      if (!item.GetParticleStun() || !player.ShouldUpdate()) return;
      {
        GameObject& sting = Instantiate(*item.GetParticleStun(), &player.transform());
        sting.transform().SetLocalPosition({0, 0, 0});
        sting.transform().SetLocalScale(sting.transform().localScale() * player.GetOffsetScale());
        sting.SetActive(true);
      }
      player.GetJellyFishStun();
      Vibrate(EVibrationType::VibrateSuperLight_Peek);
      PlaySound(AudiosName::SE_GETJELLYFISH);
      return;
    case ItemType::Boom:
      // Mines go off through their own trigger.
      return;
    case ItemType::StunItem:
      Vibrate(EVibrationType::VibrateLight_Pop);
      item.GetInto(mouth);
      player.GetItemStunAll(item.GetParticleStun(), item.GetExplosionEffect(), false);
      return;
    case ItemType::SpeedUp:
      Vibrate(EVibrationType::VibrateSuperLight_Peek);
      item.GetInto(mouth);
      player.GetSpeedUp();
      return;
    case ItemType::Fury:
      Vibrate(EVibrationType::VibrateLight_Pop);
      item.GetInto(mouth);
      player.SetShouldUpdate(false);
      player.StartRoutine(player.FurryMode());
      return;
    case ItemType::Shield:
      Vibrate(EVibrationType::VibrateLight_Pop);
      item.GetInto(mouth);
      player.GetShield();
      return;
    case ItemType::Mushroom:
      Vibrate(EVibrationType::VibrateLight_Pop);
      item.GetInto(mouth);
      player.GetMushroom(item.GetParticleStun(), item.transform().position());
      return;
    case ItemType::ExpandLight:
      Vibrate(EVibrationType::VibrateLight_Pop);
      item.GetInto(mouth);
      player.GetLight();
      return;
    case ItemType::FishBait:
      Vibrate(EVibrationType::VibrateLight_Pop);
      PlaySound(AudiosName::SE_LURECAST);
      item.GetInto(mouth);
      player.GetFishBait();
      return;
    case ItemType::StarFish:
      PlaySound(AudiosName::SE_GET_ITEM);
      if (manager) manager->GetItem(ItemType::StarFish, item.transform().position());
      item.GetInto(mouth);
      player.EatStarFish();
      return;
    case ItemType::Pearl: {
      const bool black = item.IsBlackPearl;
      PlaySound(AudiosName::SE_GET_ITEM);
      if (manager) manager->GetItem(ItemType::Pearl, item.transform().position());
      item.GetInto(mouth);
      PlaySound(AudiosName::SE_EAT_PEARL);
      player.EatPearl(black);
      if (manager) manager->AddPearl(black);
      Vibrate(EVibrationType::VibrateSuperLight_Peek);
      return;
    }
    case ItemType::Time:
      // The pickup chime twice: a time item is worth hearing.
      PlaySound(AudiosName::SE_GET_ITEM);
      item.GetInto(mouth);
      PlaySound(AudiosName::SE_GET_ITEM);
      player.EatTimeItem();
      return;
    case ItemType::None:
      PlaySound(AudiosName::SE_GET_ITEM);
      item.GetInto(mouth);
      return;
  }
}

void PlayerEatControl::DeclareFields(FieldVisitor& f) { f.Field("_player", _player); }

}  // namespace murkwell
