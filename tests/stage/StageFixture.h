#pragma once
// The stage every game test stands on, built in code: a GameManager whose edge markers are in
// place before it wakes (x -10..10, y -5..5 unless told otherwise), optionally with its player.
// The manager wakes when MakeStageManager returns and starts on the next frame.
//
// It lives with the tests rather than in platform/testing/ because it builds a game object of
// play/, which the engine's harness must not know.

#include <gtest/gtest.h>

#include <utility>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/testing/Harness.h"
#include "play/GameManager.h"

namespace murkwell::teststage {

struct StageEdges {
  float left = -10, right = 10, bottom = -5, top = 5;
};

// Points one reference field, found by its authored name, at an object.
inline void SetRef(Component& component, const char* field, Object* value) {
  ASSERT_TRUE(SetReferenceField(component, field, value)) << component.TypeName() << "." << field;
}

// `beforeWake` runs on the inactive manager, after the markers are set (to add the player, say).
template <class BeforeWake>
GameManager& MakeStageManager(Harness& h, StageEdges edges, BeforeWake&& beforeWake) {
  GameObject& holder = h.Create("GameManager");
  holder.SetActive(false);
  GameManager& gm = holder.AddComponent<GameManager>();
  const std::pair<const char*, Vector3> markers[] = {{"_limitLeft", {edges.left, 0, 0}},
                                                      {"_limitRight", {edges.right, 0, 0}},
                                                      {"_limitTop", {0, edges.top, 0}},
                                                      {"_limitBottom", {0, edges.bottom, 0}}};
  for (const auto& [field, at] : markers) {
    GameObject& marker = h.Create(field);
    marker.transform().SetPosition(at);
    SetRef(gm, field, &marker.transform());
  }
  beforeWake(gm);
  holder.SetActive(true);
  return gm;
}

inline GameManager& MakeStageManager(Harness& h, StageEdges edges = {}) {
  return MakeStageManager(h, edges, [](GameManager&) {});
}

}  // namespace murkwell::teststage
