#pragma once
// Food or danger at a glance: a soft red halo behind every fish bigger than the player, shown only
// while it is bigger. One component for the whole stage (it sits on the game scene's HUD): every
// quarter second it looks for fish it hasn't seen and gives each a halo child; every frame it
// shows or hides each halo by the player's size of the moment, so a growth step (or a fish shrunk
// by a mushroom) changes them at once.

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

namespace murkwell {

class Fish;
class GameObject;
class SpriteRenderer;

class DangerGlow : public ComponentOf<DangerGlow> {
 public:
  static constexpr const char* kTypeName = "DangerGlow";

  std::string _sprite = "Effect/DangerGlow";  // a white soft disc, tinted by _color
  Color _color{1.0f, 0.12f, 0.08f, 0.7f};
  float _padding = 1.35f;        // halo size as a multiple of the fish sprite's size
  float _scanEvery = 0.25f;      // seconds between two looks for new fish
  float _pulse = 0.25f;          // share of the alpha that breathes in and out

  void Update() override;
  void DeclareFields(FieldVisitor& f) override;

  // The halo behind `fish`, when it has one (for tests and tools).
  GameObject* HaloOf(const Fish& fish) const;
  // Looks for new fish now.
  void Scan();

 private:
  struct Marked {
    Ref<Fish> fish;
    Ref<GameObject> halo;
    Ref<SpriteRenderer> haloRenderer;
  };
  void Mark(Fish& fish);
  std::vector<Marked> _marked;
  float _untilScan = 0;
  float _clock = 0;
};

}  // namespace murkwell
