/*
 * Turns raw device events into per-frame input state and answers the game's queries from it. The
 * Push functions wrap each event and hand it to the current engine's InputSystem. BeginFrame
 * clears the last frame's edges, applies the pending events in order through Apply, handles the
 * window keys, builds the touch list and passes it to the pointer dispatch. The Input queries read
 * that same module and give neutral answers when there is none. A pointer never begins and ends in
 * one frame: a quick tap shows Began first and Ended a frame later.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/WindowControl.h"
#include "platform/input/PointerTarget.h"

namespace murkwell {
namespace detail {
void DispatchPointers(const std::vector<Touch>& touches, Vector2 scroll, Vector2 mouse);
}

namespace {

// Two taps this close in time and place make a double tap (tapCount 2).
constexpr double kMultiTapSeconds = 0.3;
// Both limits are inclusive and run from where and when the last pointer lifted to the new press.
constexpr float kMultiTapPixels = 40;

// Callers get a reference, so the empty list has to outlive the call.
const std::vector<Touch>& NoTouches() {
  static const std::vector<Touch> none;
  return none;
}

// Without a current input module the event is dropped, not kept for a later one.
void PushRaw(const InputSystem::RawEvent& e) {
  if (InputSystem* in = InputSystem::Current()) in->Push(e);
}

double Now() { return Engine::HasCurrent() ? Engine::Current().time().unscaledTime : 0; }

}  // namespace

// --- the game's side ---------------------------------------------------------------------------------------

int Input::touchCount() { return static_cast<int>(touches().size()); }

// An index out of range gives a default Touch, so a caller must check touchCount to tell it from a
// real one.
Touch Input::GetTouch(int index) {
  const auto& t = touches();
  return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch{};
}

const std::vector<Touch>& Input::touches() {
  InputSystem* in = InputSystem::Current();
  return in ? in->touches() : NoTouches();
}

bool Input::touchSupported() {
  InputSystem* in = InputSystem::Current();
  return in && in->touchSupported();
}

bool Input::GetMouseButtonDown(int b) {
  InputSystem* in = InputSystem::Current();
  return in && in->mouseDown(b);
}
bool Input::GetMouseButton(int b) {
  InputSystem* in = InputSystem::Current();
  return in && in->mouseHeld(b);
}
bool Input::GetMouseButtonUp(int b) {
  InputSystem* in = InputSystem::Current();
  return in && in->mouseUp(b);
}
Vector3 Input::mousePosition() {
  InputSystem* in = InputSystem::Current();
  return in ? Vector3(in->mousePosition()) : Vector3{};
}
Vector2 Input::mouseScrollDelta() {
  InputSystem* in = InputSystem::Current();
  return in ? in->scroll() : Vector2{};
}
bool Input::GetKeyDown(Key k) {
  InputSystem* in = InputSystem::Current();
  return in && in->keyDown(k);
}
bool Input::GetKey(Key k) {
  InputSystem* in = InputSystem::Current();
  return in && in->keyHeld(k);
}
bool Input::GetKeyUp(Key k) {
  InputSystem* in = InputSystem::Current();
  return in && in->keyUp(k);
}
bool Input::anyKeyDown() {
  InputSystem* in = InputSystem::Current();
  return in && in->anyKeyDown();
}
bool Input::AltHeld() { return GetKey(Key::LeftAlt) || GetKey(Key::RightAlt); }
bool Input::GetButtonDown(GamepadButton b) {
  InputSystem* in = InputSystem::Current();
  return in && in->buttonDown(b);
}
bool Input::GetButton(GamepadButton b) {
  InputSystem* in = InputSystem::Current();
  return in && in->buttonHeld(b);
}
bool Input::GetButtonUp(GamepadButton b) {
  InputSystem* in = InputSystem::Current();
  return in && in->buttonUp(b);
}
float Input::GetAxis(GamepadAxis a) {
  InputSystem* in = InputSystem::Current();
  return in ? in->axis(a) : 0.0f;
}
int Input::gamepadCount() {
  InputSystem* in = InputSystem::Current();
  return in ? in->gamepadCount() : 0;
}
// Without an input module the program counts as focused, unlike the other queries, which answer
// false or zero.
bool Input::hasFocus() {
  InputSystem* in = InputSystem::Current();
  return !in || in->hasFocus();
}
bool Input::focusLost() {
  InputSystem* in = InputSystem::Current();
  return in && in->focusLost();
}

// --- raw events ------------------------------------------------------------------------------------------------

using Raw = InputSystem::RawEvent;

namespace {
// Value-initialized, so the fields an event type does not set are not left indeterminate.
Raw Make(Raw::Type type) {
  Raw e{};
  e.type = type;
  return e;
}
void PushFinger(Raw::Type type, int id, Vector2 p) {
  Raw e = Make(type);
  e.id = id;
  e.position = p;
  PushRaw(e);
}
}  // namespace

// `fromTouch` marks mouse events that stem from a finger. Apply still updates the mouse state with
// them but makes no pointer, so one finger does not show up as two touches.
void Input::PushMouseMove(Vector2 p, bool fromTouch) {
  Raw e = Make(Raw::Type::MouseMove);
  e.position = p;
  e.fromTouch = fromTouch;
  PushRaw(e);
}
void Input::PushMouseButton(int button, bool down, Vector2 p, bool fromTouch) {
  Raw e = Make(Raw::Type::MouseButton);
  e.id = button;
  e.down = down;
  e.position = p;
  e.fromTouch = fromTouch;
  PushRaw(e);
}
// The steps travel in the `position` field.
void Input::PushWheel(Vector2 steps) {
  Raw e = Make(Raw::Type::Wheel);
  e.position = steps;
  PushRaw(e);
}
void Input::PushFingerDown(int id, Vector2 p) { PushFinger(Raw::Type::FingerDown, id, p); }
void Input::PushFingerMove(int id, Vector2 p) { PushFinger(Raw::Type::FingerMove, id, p); }
void Input::PushFingerUp(int id, Vector2 p) { PushFinger(Raw::Type::FingerUp, id, p); }
void Input::PushKey(Key key, bool down) {
  Raw e = Make(Raw::Type::Key);
  e.key = key;
  e.down = down;
  PushRaw(e);
}

void Input::PushGamepadAdded(int pad) {
  Raw e = Make(Raw::Type::PadAdded);
  e.id = pad;
  PushRaw(e);
}
void Input::PushGamepadRemoved(int pad) {
  Raw e = Make(Raw::Type::PadRemoved);
  e.id = pad;
  PushRaw(e);
}
// `control` holds a button index here and an axis index in PushGamepadAxis; the event type decides
// which table Apply uses.
void Input::PushGamepadButton(int pad, GamepadButton button, bool down) {
  Raw e = Make(Raw::Type::PadButton);
  e.id = pad;
  e.control = static_cast<int>(button);
  e.down = down;
  PushRaw(e);
}
void Input::PushGamepadAxis(int pad, GamepadAxis axis, float value) {
  Raw e = Make(Raw::Type::PadAxis);
  e.id = pad;
  e.control = static_cast<int>(axis);
  e.value = value;
  PushRaw(e);
}
void Input::PushFocus(bool focused) {
  Raw e = Make(Raw::Type::Focus);
  e.down = focused;
  PushRaw(e);
}

// --- the module -------------------------------------------------------------------------------------------------

InputSystem* InputSystem::Current() {
  return Engine::HasCurrent() ? Engine::Current().FindModule<InputSystem>() : nullptr;
}

// `applied` hears each event just before it changes the state; `reset` is called by Reset but not
// by ResetPlayback.
void InputSystem::SetListener(std::function<void(const RawEvent&)> applied, std::function<void()> reset) {
  onApplied_ = std::move(applied);
  onReset_ = std::move(reset);
}

// Does nothing while `liveShut_` is set. The listener is told before the pending events and held
// state are dropped.
void InputSystem::Reset() {
  if (liveShut_) return;
  if (onReset_) onReset_();
  ResetPlayback();
}

void InputSystem::ResetPlayback() {
  pending_.clear();
  LetGo();
}

// Pointers are only marked here, so the next BeginFrame can show them as Ended. Mouse buttons,
// keys and pad buttons drop at once without an up edge, so code waiting for GetKeyUp gets none.
// The pads themselves stay listed.
void InputSystem::LetGo() {
  for (Pointer& p : pointers_)
    if (!p.ended) p.endPending = true;
  held_ = {};
  keyHeld_ = {};
  for (Pad& pad : pads_) {
    pad.held = {};
    pad.axes = {};
  }
}

bool InputSystem::buttonDown(GamepadButton b) const {
  std::size_t i = static_cast<std::size_t>(b);
  return i < kButtons && padDown_[i];
}
bool InputSystem::buttonHeld(GamepadButton b) const {
  std::size_t i = static_cast<std::size_t>(b);
  if (i >= kButtons) return false;
  for (const Pad& pad : pads_)
    if (pad.held[i]) return true;
  return false;
}
// All pads act as one: if two hold the same button and one lets go, this stays false until the
// other does too.
bool InputSystem::buttonUp(GamepadButton b) const {
  std::size_t i = static_cast<std::size_t>(b);
  return i < kButtons && padUp_[i] && !buttonHeld(b);
}
// The strongest deflection wins with its sign kept: pads at 0.4 and -0.9 give -0.9. On a tie the
// earlier pad stays.
float InputSystem::axis(GamepadAxis a) const {
  std::size_t i = static_cast<std::size_t>(a);
  float best = 0;
  if (i >= kAxes) return best;
  for (const Pad& pad : pads_)
    if (std::fabs(pad.axes[i]) > std::fabs(best)) best = pad.axes[i];
  return best;
}

// The pointer leads into `pads_`, so use it before a pad is added or erased.
InputSystem::Pad* InputSystem::FindPad(int id, bool create) {
  for (Pad& pad : pads_)
    if (pad.id == id) return &pad;
  if (!create) return nullptr;
  pads_.push_back(Pad{id, {}, {}});
  return &pads_.back();
}

// Relies on key edges, so holding the keys toggles once, and F11 together with Alt+Enter in one
// frame also toggles once.
void InputSystem::WindowKeys() {
  const bool altEnter = keyDown(Key::Return) && (keyHeld(Key::LeftAlt) || keyHeld(Key::RightAlt));
  if (!keyDown(Key::F11) && !altEnter) return;
  if (WindowControl* window = WindowControl::Current()) window->ToggleFullscreen();
}

// Must run once per frame before anything reads input: the down and up edges last exactly from one
// call to the next.
void InputSystem::BeginFrame() {
  // What happened last frame is over.
  down_ = {};
  up_ = {};
  keyDown_ = {};
  keyUp_ = {};
  anyKeyDown_ = false;
  scroll_ = {};
  padDown_ = {};
  padUp_ = {};
  focusLost_ = false;
  // These were shown as Ended for a whole frame and can go now.
  std::erase_if(pointers_, [](const Pointer& p) { return p.ended; });
  double now = Now();
  for (Pointer& p : pointers_) {
    p.began = false;
    p.moved = false;
    // Set before the events are applied, so deltaPosition covers all the movement of this frame.
    p.lastPosition = p.position;
    if (p.endPending) {
      // Lifted before the frame in which it began was over: it ends now.
      p.endPending = false;
      p.ended = true;
      p.deltaTime = static_cast<float>(now - p.lastChange);
      p.lastChange = now;
    }
  }

  // The queue is moved out first, so an event pushed by the listener during the loop waits for the
  // next frame and cannot disturb the iteration.
  auto events = std::move(pending_);
  pending_.clear();
  for (const RawEvent& e : events) {
    if (onApplied_) onApplied_(e);
    Apply(e);
  }
  // Comes after the whole queue, so Alt and Enter count whichever of them arrived first.
  WindowKeys();

  touches_.clear();
  for (const Pointer& p : pointers_) {
    Touch t;
    t.fingerId = p.fingerId;
    t.position = p.position;
    t.deltaPosition = p.position - p.lastPosition;
    t.startPosition = p.start;
    t.deltaTime = p.deltaTime;
    t.tapCount = p.tapCount;
    // Began outranks the rest: a press at (10,10) that slides to (14,10) in the same frame is
    // Began with a deltaPosition of (4,0). Ended outranks Moved, so a final slide shows only in
    // the delta.
    t.phase = p.began ? TouchPhase::Began : p.ended ? TouchPhase::Ended : p.moved ? TouchPhase::Moved : TouchPhase::Stationary;
    touches_.push_back(t);
  }
  detail::DispatchPointers(touches_, scroll_, mouse_);
}

// Ended pointers are skipped, so a finger pressed again in the frame of its lift gets a new
// pointer beside the old one.
InputSystem::Pointer* InputSystem::FindPointer(int fingerId) {
  for (Pointer& p : pointers_)
    if (p.fingerId == fingerId && !p.ended) return &p;
  return nullptr;
}

void InputSystem::PointerDown(int fingerId, Vector2 position) {
  if (Pointer* old = FindPointer(fingerId); old && !old->endPending) return;  // already down
  double now = Now();
  Pointer p;
  p.fingerId = fingerId;
  p.position = p.lastPosition = p.start = position;
  p.began = true;
  p.lastChange = now;
  // A negative time means no earlier tap. With a lift at 1.0 s and a press 10 pixels away at 1.2
  // s, a count of 1 becomes 2. The finger id plays no part.
  if (lastTap_.time >= 0 && now - lastTap_.time <= kMultiTapSeconds &&
      Vector2::Distance(lastTap_.position, position) <= kMultiTapPixels)
    p.tapCount = lastTap_.count + 1;
  pointers_.push_back(p);
}

// A move to the same position is ignored, so the pointer stays Stationary and its times are
// untouched.
void InputSystem::PointerMove(int fingerId, Vector2 position) {
  Pointer* p = FindPointer(fingerId);
  if (!p || p->endPending || p->position == position) return;
  double now = Now();
  p->position = position;
  if (!p->began) p->moved = true;
  p->deltaTime = static_cast<float>(now - p->lastChange);
  p->lastChange = now;
}

// The release position is applied as a last move first, so the touch ends where the finger really
// lifted. Every lift is remembered for the tap count, however long the press was.
void InputSystem::PointerUp(int fingerId, Vector2 position) {
  Pointer* p = FindPointer(fingerId);
  if (!p || p->endPending) return;
  double now = Now();
  PointerMove(fingerId, position);
  p = FindPointer(fingerId);
  lastTap_ = {position, now, p->tapCount};
  if (p->began) {
    p->endPending = true;  // shows Began this frame, Ended the next
  } else {
    p->ended = true;
    p->deltaTime = static_cast<float>(now - p->lastChange);
    p->lastChange = now;
  }
}

void InputSystem::Apply(const RawEvent& e) {
  switch (e.type) {
    case RawEvent::Type::MouseMove:
      mouse_ = e.position;
      // Pointer 0 is the left mouse button; without it held, the mouse moves but no touch does.
      if (held_[0] && !e.fromTouch) PointerMove(0, e.position);
      break;
    case RawEvent::Type::MouseButton: {
      mouse_ = e.position;
      // The position above is kept even for buttons outside 0 to 2.
      if (e.id < 0 || e.id > 2) break;
      bool wasHeld = held_[e.id];
      // An edge needs a real change of state, so a repeated down or an up without a down is
      // ignored.
      if (e.down && !wasHeld) {
        down_[e.id] = true;
        held_[e.id] = true;
        if (e.id == 0 && !e.fromTouch) PointerDown(0, e.position);
      } else if (!e.down && wasHeld) {
        up_[e.id] = true;
        held_[e.id] = false;
        if (e.id == 0 && !e.fromTouch) PointerUp(0, e.position);
      }
      break;
    }
    case RawEvent::Type::Wheel:
      // Adds up over the frame: steps of (0,1) and (0,2) read as (0,3).
      scroll_ += e.position;
      break;
    case RawEvent::Type::FingerDown:
      touchSupported_ = true;
      // Id 0 belongs to the mouse pointer, so finger ids below 1 are raised to 1.
      PointerDown(std::max(1, e.id), e.position);
      break;
    case RawEvent::Type::FingerMove:
      PointerMove(std::max(1, e.id), e.position);
      break;
    case RawEvent::Type::FingerUp:
      PointerUp(std::max(1, e.id), e.position);
      break;
    case RawEvent::Type::Key: {
      std::size_t k = Index(e.key);
      if (e.key == Key::None || k >= keyHeld_.size()) break;
      // Repeats sent while a key is held make no new edge. A press and release within one frame
      // set both edges and leave the key not held.
      if (e.down && !keyHeld_[k]) {
        keyDown_[k] = true;
        keyHeld_[k] = true;
        anyKeyDown_ = true;
      } else if (!e.down && keyHeld_[k]) {
        keyUp_[k] = true;
        keyHeld_[k] = false;
      }
      break;
    }
    case RawEvent::Type::PadAdded:
      FindPad(e.id, true);
      break;
    case RawEvent::Type::PadRemoved: {
      // What it held is let go.
      if (Pad* pad = FindPad(e.id, false))
        for (std::size_t i = 0; i < kButtons; ++i)
          if (pad->held[i]) padUp_[i] = true;
      // Erased only after its held buttons were read above. buttonUp still answers false while
      // another pad holds the same button.
      std::erase_if(pads_, [&e](const Pad& p) { return p.id == e.id; });
      break;
    }
    case RawEvent::Type::PadButton: {
      std::size_t i = static_cast<std::size_t>(e.control);
      if (e.control < 0 || i >= kButtons) break;
      // Creating the pad when it is unknown means FindPad cannot return null here, even if no
      // PadAdded came first.
      Pad& pad = *FindPad(e.id, true);
      if (e.down && !pad.held[i]) padDown_[i] = true;
      if (!e.down && pad.held[i]) padUp_[i] = true;
      pad.held[i] = e.down;
      break;
    }
    case RawEvent::Type::PadAxis: {
      std::size_t i = static_cast<std::size_t>(e.control);
      // A NaN has to be rejected here because clamp would let it through, and it would then spoil
      // the comparisons in axis().
      if (e.control < 0 || i >= kAxes || !std::isfinite(e.value)) break;
      FindPad(e.id, true)->axes[i] = std::clamp(e.value, -1.0f, 1.0f);
      break;
    }
    case RawEvent::Type::Focus:
      // Only the change from focused to unfocused counts; a second loss in a row neither sets the
      // flag nor lets go again.
      if (!e.down && focused_) {
        focusLost_ = true;
        LetGo();  // nothing stays held while the window is away; what comes after this event counts
      }
      focused_ = e.down;
      break;
  }
}

}  // namespace murkwell
