/*
 * Pairs each enumeration with a FieldBounds overload that returns its lowest and highest value.
 * The overload is chosen by the argument's type alone; the value passed is ignored. The numbers
 * are written out because they are stored, so a value already in use must keep its number.
 */
#pragma once
// The game's shared enumerations, stored and compared as 32-bit integers. Each is re-exported by
// the class that owns it (Fish::FishSize, Item::ItemType, CommonDefine::ControlType, ...).

#include <cstdint>

#include "platform/EnumBounds.h"

namespace murkwell {

enum class FishSize : std::int32_t { Small = 0, Normal = 1, Big = 2, Monster = 3 };

// None is 0, so a value-initialised ItemType means no item.
enum class ItemType : std::int32_t {
  None = 0,
  StarFish = 1,
  Pearl = 2,
  JellyFish = 3,
  StunItem = 4,
  SpeedUp = 5,
  Boom = 6,
  Fury = 7,
  Shield = 8,
  Time = 9,
  Mushroom = 10,
  ExpandLight = 11,
  FishBait = 12,
};

enum class ControlType : std::int32_t { JoySticks = 0, Swipe = 1 };

enum class JoystickSpeed : std::int32_t { Slow = 0, Normal = 1, Fast = 2 };

enum class GameMode : std::int32_t { Normal = 0, TimeAttack = 1 };

// The member names, including the spelling EataStarFish, are used by code; stored data holds only
// the numbers.
enum class BonusStageType : std::int32_t { EatFish = 0, EataStarFish = 1, EatPearl = 2, AttackModeStage = 3 };

enum class RewardType : std::int32_t { Normal = 0, ItemStun = 1, ItemFurry = 2, ItemShield = 3 };

enum class EVibrationType : std::int32_t {
  VibrateSuperLight_Peek = 0,
  VibrateLight_Pop = 1,
  VibrateLightLong_Cancelled = 2,
  Success = 3,
  Failed = 4,
  Warning = 5,
  Selection = 6,
};

// The values each one may take in an authored file.
constexpr EnumBounds<FishSize> FieldBounds(FishSize) { return {FishSize::Small, FishSize::Monster}; }
// The upper bound names the last member, so an item added after FishBait needs this line changed
// too, or it lies outside the range given here.
constexpr EnumBounds<ItemType> FieldBounds(ItemType) { return {ItemType::None, ItemType::FishBait}; }
constexpr EnumBounds<ControlType> FieldBounds(ControlType) { return {ControlType::JoySticks, ControlType::Swipe}; }
constexpr EnumBounds<JoystickSpeed> FieldBounds(JoystickSpeed) { return {JoystickSpeed::Slow, JoystickSpeed::Fast}; }
constexpr EnumBounds<GameMode> FieldBounds(GameMode) { return {GameMode::Normal, GameMode::TimeAttack}; }
constexpr EnumBounds<BonusStageType> FieldBounds(BonusStageType) {
  return {BonusStageType::EatFish, BonusStageType::AttackModeStage};
}
constexpr EnumBounds<RewardType> FieldBounds(RewardType) { return {RewardType::Normal, RewardType::ItemShield}; }
constexpr EnumBounds<EVibrationType> FieldBounds(EVibrationType) {
  return {EVibrationType::VibrateSuperLight_Peek, EVibrationType::Selection};
}

// Deduces the enumeration from its argument, so one template serves them all:
// ToInt(ItemType::Shield) is 8. Being constexpr, it also works in constant expressions.
template <class E>
constexpr std::int32_t ToInt(E value) {
  return static_cast<std::int32_t>(value);
}

}  // namespace murkwell
