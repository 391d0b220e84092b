#pragma once
// The player's light in a dark stage. It grows one level (× 1.5 per level, at most three) for
// every light item the player eats, over 0.5 s; 5 s after the last item it steps back down one
// level at a time, each step 0.5 s long and 3 s after the one before, until it is back to its own
// size.
//
// The light is a Darkness on the player (or a child of it); the controller reads its radius at
// start as the base size and tweens it. A stage without darkness has no controller.

#include <cstdint>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace murkwell {

class Darkness;

class LightController : public ComponentOf<LightController> {
 public:
  static constexpr const char* kTypeName = "LightController";

  Ref<Darkness> PlayerLight;            // object data: the light around the player
  float BaseLightValue = 0;             // radius at level 0, read at start
  float CurrentLightSize = 0;           // radius being shown
  std::int32_t LightState = 0;          // level, 0..3
  RoutineHandle ShinkLightCour;         // the running step down
  static constexpr float LightDuration = 5.0f;  // seconds at the new size before the first step down

  // One level up (at most three) and the step-down clock started again.
  void ExpandLight();
  // Waits `waitDuration`, then one level down; again 2.5 s after that step while above level 0.
  Routine ShinkLight(float waitDuration);

  void Start() override;
  void OnDisable() override;
  void DeclareFields(FieldVisitor& f) override;

 private:
  // Tweens the radius to the current level's size over the grow time, tied to this controller.
  void TweenToLevel();
  void SetSize(float size);
};

}  // namespace murkwell
