#pragma once
// The trigger world of one engine: every active, enabled Collider2D is in it. Made on first use
// (Physics2D::For), owned by its engine, so each engine (each test harness) has its own.
//
// Each fixed step, after the FixedUpdate pass:
//   1. every collider takes its object's world pose (position, z rotation); a collider whose
//      shape or scale changed gets new pieces, and colliders that joined since the last step get
//      theirs
//   2. the pairs that touch now are found, among those a handler wants: a collider looks for
//      partners only when its object has a component handling enter or stay for the partner's
//      tag (Component::triggerInterest), and only that side is told
//   3. OnTriggerEnter2D for the pairs that began to overlap, then OnTriggerStay2D for the pairs
//      that already overlapped before this step, to every enabled component of each listening
//      collider's object, with the other collider as argument. Within each list the pairs go in
//      the order the two colliders joined (the pair with the oldest collider first; that one is
//      told first), whatever else touches
//
// Callbacks may destroy, disable or move anything: a pair whose collider left the world (or
// whose object was destroyed or deactivated) gets no further calls in that step. A pair nobody
// wanted while it began (a listener added later, a tag changed) enters when someone starts to.
//
// The queries below read the transforms as they stand now (not as of the last step) and walk
// every collider in the world: they are meant for the occasional question from game code.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Collider2D.h"
#include "platform/Engine.h"

namespace murkwell {

class Physics2D final : public EngineModule {
 public:
  // The world of `engine`, made and added to it on first use.
  static Physics2D& For(Engine& engine);
  static Physics2D& Current() { return For(Engine::Current()); }

  Physics2D();
  ~Physics2D() override;
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  void FixedStep(float fixedDeltaTime) override;
  void Shutdown() override;

  // The first collider (in joining order) whose shape contains the point, or nullptr.
  Collider2D* OverlapPoint(Vector2 point) const;
  std::vector<Collider2D*> OverlapPointAll(Vector2 point) const;
  // Colliders whose shape touches the circle (an edge counts when it comes within the radius).
  Collider2D* OverlapCircle(Vector2 center, float radius) const;
  std::vector<Collider2D*> OverlapCircleAll(Vector2 center, float radius) const;

  int colliderCount() const;  // colliders in the world, whether or not they have stepped yet
  int touchingPairCount() const;  // pairs someone listens to, overlapping as of the last step

 private:
  friend class Collider2D;
  struct World;
  void Add(Collider2D& collider);
  void Remove(Collider2D& collider);

  std::unique_ptr<World> world_;
};

}  // namespace murkwell
