/*
 * Turns each frame's touches and wheel steps into pointer calls on widgets. Registered targets are
 * hit-tested when a touch begins, and the winner is stored in a Press that later phases of the
 * same finger go back to, wherever the finger has moved. Handlers run in the middle of dispatch
 * and may unregister or destroy targets, so UnregisterPointerTarget clears the stored pointers and
 * the dispatcher looks its Press up again before a click. Presses and selections are kept per
 * engine.
 */
#include "platform/input/PointerTarget.h"

#include <algorithm>
#include <map>

#include "platform/Transform.h"
#include "platform/input/EventSystem.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Registry.h"

namespace murkwell {
namespace {

auto& Targets() { return detail::RegistryOf<PointerTarget>(); }

// One touch's press, kept until the frame after it ended.
struct Press {
  Engine* engine;
  int fingerId;
  PointerTarget* target;  // nullptr: pressed on nothing, or the target went away
  Vector2 start;
  // Sticky: a finger that wanders 20 pixels off and comes back to its start still counts as
  // dragged, so it gives no click.
  bool dragged = false;
  bool ended = false;
};
// Never destroyed: a target held by a process-wide cache may unregister during exit.
std::vector<Press>& Presses() {
  static auto& presses = *new std::vector<Press>();
  return presses;
}
// The last pressed target of each engine, left alive at exit for the same reason as Presses(). An
// entry may hold nullptr after its target unregistered.
std::map<const Engine*, PointerTarget*>& Selected() {
  static auto& selected = *new std::map<const Engine*, PointerTarget*>();
  return selected;
}

// The result points into the vector, so adding or erasing a press invalidates it; look it up again
// after calling a handler.
Press* FindPress(const Engine* engine, int fingerId) {
  for (Press& p : Presses())
    if (p.engine == engine && p.fingerId == fingerId) return &p;
  return nullptr;
}

}  // namespace

PointerTarget::~PointerTarget() { UnregisterPointerTarget(); }

void PointerTarget::RegisterPointerTarget() { Targets().Add(this); }

// Clears pointers instead of erasing entries, because a handler may call this while
// DispatchPointers is working on a Press. The finger keeps its targetless Press, so its later
// moves and release reach nobody.
void PointerTarget::UnregisterPointerTarget() {
  Targets().Remove(this);
  for (Press& p : Presses())
    if (p.target == this) p.target = nullptr;
  for (auto& [engine, target] : Selected())
    if (target == this) target = nullptr;
}

// --- questions ------------------------------------------------------------------------------------------------

PointerTarget* PointerTargets::TargetAt(Vector2 screenPoint) {
  PointerTarget* best = nullptr;
  int bestDepth = 0;
  for (PointerTarget* t : Targets().OfCurrent()) {
    if (!t->HitTest(screenPoint)) continue;
    int d = t->PointerDepth();
    // With >= a later target wins a tie: depths 0, 5, 5 in list order give the third.
    if (!best || d >= bestDepth) {
      best = t;
      bestDepth = d;
    }
  }
  return best;
}

PointerTarget* PointerTargets::PressedBy(int fingerId) {
  if (!Engine::HasCurrent()) return nullptr;
  Press* p = FindPress(&Engine::Current(), fingerId);
  return p ? p->target : nullptr;
}

// The press is asked first, so a finger that slid off its widget still counts. A touch pressed on
// nothing is judged by where it is now.
bool PointerTargets::IsTouchOnTarget(int fingerId) {
  if (PressedBy(fingerId)) return true;
  for (const Touch& t : Input::touches())
    if (t.fingerId == fingerId) return TargetAt(t.position) != nullptr;
  return false;
}

PointerTarget* PointerTargets::selected() {
  if (!Engine::HasCurrent()) return nullptr;
  auto it = Selected().find(&Engine::Current());
  return it == Selected().end() ? nullptr : it->second;
}

std::vector<PointerTarget*> PointerTargets::All() { return Targets().OfCurrent(); }

bool PointerTargets::HitRect(const Camera& camera, const Transform& transform, const Rect& localRect,
                             Vector2 screenPoint) {
  Vector3 world = camera.ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
  // Moves the point onto the transform's own z plane before it is converted to local units.
  world.z = transform.position().z;
  Vector3 local = transform.InverseTransformPoint(world);
  // Edges count, with a little room for float error.
  constexpr float kSlack = 1e-4f;
  return local.x >= localRect.xMin() - kSlack && local.x <= localRect.xMax() + kSlack &&
         local.y >= localRect.yMin() - kSlack && local.y <= localRect.yMax() + kSlack;
}

// --- dispatch (called by the input module each frame) -------------------------------------------------------

namespace detail {

void DispatchPointers(const std::vector<Touch>& touches, Vector2 scroll, Vector2 mouse) {
  if (!Engine::HasCurrent()) return;
  Engine* engine = &Engine::Current();
  // An ended press outlives its own frame so that PressedBy can still answer in it, and goes here
  // at the next dispatch. Other engines' presses stay.
  std::erase_if(Presses(), [engine](const Press& p) { return p.engine == engine && p.ended; });
  // While the scene's event system is off (a fade), nothing new is pressed or clicked; a press
  // already held still hears its release, so no widget stays pressed.
  bool allowed = EventSystem::InputAllowed();

  for (const Touch& t : touches) {
    PointerEvent ev;
    ev.fingerId = t.fingerId;
    ev.position = t.position;
    ev.delta = t.deltaPosition;
    ev.pressPosition = t.startPosition;
    switch (t.phase) {
      case TouchPhase::Began: {
        PointerTarget* target = allowed ? PointerTargets::TargetAt(t.position) : nullptr;
        // Stored before OnPointerDown runs, so the handler already finds its press and selection.
        // A leftover press of the same finger is overwritten, which keeps one Press per finger.
        if (Press* old = FindPress(engine, t.fingerId)) *old = Press{engine, t.fingerId, target, t.position};
        else Presses().push_back({engine, t.fingerId, target, t.position});
        if (target) {
          Selected()[engine] = target;
          target->OnPointerDown(ev);
        }
        break;
      }
      case TouchPhase::Moved: {
        Press* p = FindPress(engine, t.fingerId);
        if (!p) break;
        if (Vector2::Distance(t.position, p->start) > PointerTargets::kClickSlop) p->dragged = true;
        ev.dragged = p->dragged;
        if (PointerTarget* target = p->target) target->OnPointerDrag(ev);
        break;
      }
      case TouchPhase::Stationary:
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        Press* p = FindPress(engine, t.fingerId);
        if (!p) break;
        p->ended = true;
        // Measured again because the release may bring a last movement that no Moved phase
        // reported. Exactly 12 pixels is still a click.
        if (Vector2::Distance(t.position, p->start) > PointerTargets::kClickSlop) p->dragged = true;
        ev.dragged = p->dragged;
        PointerTarget* target = p->target;
        if (!target) break;
        // False for a cancelled touch and while input is off, which also rules out the click
        // below.
        ev.overTarget = allowed && target->HitTest(t.position) && t.phase == TouchPhase::Ended;
        target->OnPointerUp(ev);
        // The up handler may have let the target go.
        p = FindPress(engine, t.fingerId);
        if (p && p->target == target && ev.overTarget && !ev.dragged) target->OnPointerClick(ev);
        break;
      }
    }
  }

  // The wheel goes to whatever is under the mouse, regardless of any press, and does not change
  // the selection.
  if (allowed && (scroll.x != 0 || scroll.y != 0)) {
    if (PointerTarget* target = PointerTargets::TargetAt(mouse)) {
      PointerEvent ev;
      ev.position = ev.pressPosition = mouse;
      ev.scroll = scroll;
      target->OnScroll(ev);
    }
  }
}

}  // namespace detail
}  // namespace murkwell
