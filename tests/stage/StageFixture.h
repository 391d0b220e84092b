#pragma once
// The stage every game test stands on, built in code: a GameManager whose edge markers are in
// place before it wakes (x -10..10, y -5..5 unless told otherwise), optionally with its player,
// its spawners (as the manager's children) or whatever else a test puts on it before it wakes.
//
//   MakeStageManager   builds the stage into the running scene; the manager wakes when it
//                      returns and starts on the next frame.
//   RegisterStage      registers the same stage as a scene of its own, built each time it loads,
//                      for tests that load the stage by name the way the game does (the game
//                      scene's HUD loads "Game_N" on top of itself).
//
// It lives with the tests rather than in platform/testing/ because it builds a game object of
// play/, which the engine's harness must not know.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/Engine.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/testing/Harness.h"
#include "play/GameManager.h"
#include "play/PlayerController.h"

namespace murkwell::teststage {

struct StageEdges {
  float left = -10, right = 10, bottom = -5, top = 5;
};

// Points one reference field, found by its authored name, at an object.
inline void SetRef(Component& component, const char* field, Object* value) {
  ASSERT_TRUE(SetReferenceField(component, field, value)) << component.TypeName() << "." << field;
}

// What the stage holds besides the manager and its markers, made on the sleeping manager after
// the markers are set: the player, spawners under the manager, the HUD of a test stage.
using StageParts = std::function<void(GameManager&)>;

// Builds the stage into the scene being built (or the active scene) through the running engine.
inline GameManager& BuildStage(const StageEdges& edges, const StageParts& parts) {
  GameObject& holder = GameObject::Create("GameManager");
  holder.SetActive(false);
  GameManager& gm = holder.AddComponent<GameManager>();
  const std::pair<const char*, Vector3> markers[] = {{"_limitLeft", {edges.left, 0, 0}},
                                                      {"_limitRight", {edges.right, 0, 0}},
                                                      {"_limitTop", {0, edges.top, 0}},
                                                      {"_limitBottom", {0, edges.bottom, 0}}};
  for (const auto& [field, at] : markers) {
    GameObject& marker = GameObject::Create(field);
    marker.transform().SetPosition(at);
    SetRef(gm, field, &marker.transform());
  }
  if (parts) parts(gm);
  holder.SetActive(true);
  return gm;
}

// `beforeWake` runs on the inactive manager, after the markers are set (to add the player, say).
template <class BeforeWake>
GameManager& MakeStageManager(Harness&, StageEdges edges, BeforeWake&& beforeWake) {
  return BuildStage(edges, StageParts(std::forward<BeforeWake>(beforeWake)));
}

inline GameManager& MakeStageManager(Harness& h, StageEdges edges = {}) {
  return MakeStageManager(h, edges, [](GameManager&) {});
}

// Registers the stage as the scene `name`; `parts` runs on the sleeping manager at every load,
// `afterWake` once it is awake (for what reads the stage as it wakes itself: a following camera).
// Loading it (LoadSceneNow, or the HUD's own additive load) replaces an earlier stage scene the
// way a stage file would.
inline void RegisterStage(Harness& h, std::string name, StageEdges edges, StageParts parts = {},
                          StageParts afterWake = {}) {
  h.engine().RegisterScene(std::move(name), [edges, parts = std::move(parts), afterWake = std::move(afterWake)](Scene&) {
    GameManager& gm = BuildStage(edges, parts);
    if (afterWake) afterWake(gm);
  });
}

// The player as a stage without a playing player needs it: an object "Player" tagged "Player"
// at `at`, handed to the sleeping manager. Its controller is switched off (`resting`), so it stays
// where it is put; an object left asleep (`awake` false) only lends the stage its events.
struct StagePlayer {
  Vector3 at{0, 0, 0};
  bool resting = true;
  bool awake = true;
};

inline PlayerController& AddPlayer(GameManager& gm, const StagePlayer& spec = {}) {
  GameObject& go = GameObject::Create("Player");
  go.SetTag("Player");
  go.SetActive(spec.awake);
  go.transform().SetPosition(spec.at);
  auto controller = std::make_unique<PlayerController>();
  controller->SetEnabled(!spec.resting);
  auto& player = static_cast<PlayerController&>(go.AddComponent(std::move(controller)));
  SetRef(gm, "_playerController", &player);
  return player;
}

}  // namespace murkwell::teststage
