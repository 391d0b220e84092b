#pragma once
// Touches, mouse, keys and wheel, read by the game once per frame.
//
//   for (int i = 0; i < Input::touchCount(); ++i) { Touch t = Input::GetTouch(i); ... }
//   if (Input::GetMouseButtonDown(0)) ...;  Vector3 p = Input::mousePosition();
//   if (Input::GetKeyDown(Key::Escape)) ...
//
// Positions are screen pixels from the lower-left corner, y up. The mouse's left button held down
// is touch 0 (fingerId 0); fingers of a real touch screen are touches with fingerIds from 1. A
// touch is Began in the frame it goes down, Moved or Stationary while it is held, Ended in the
// frame it is lifted and gone the frame after. A touch that goes down and up between two frames
// still shows Began in one frame and Ended in the next.
//
// Gamepads (any number, plugged in and out while the game runs) are merged into one: a button is
// down when it went down on any pad, an axis reads the pad pushed furthest. Sticks read -1..1
// with y up (pushing the stick away from the player is +1), triggers 0..1; the backend reports
// raw values and the game applies its own dead zone.
//
//   if (Input::GetButtonDown(GamepadButton::A)) ...;  float x = Input::GetAxis(GamepadAxis::LeftX);
//
// Focus: Input::focusLost() is true in the frame after the window lost the keyboard focus or was
// minimised (every held key, button and touch is let go then); hasFocus() tells the state.
//
// Backends (and the test harness) push raw events with the Push* functions; they are applied at
// the start of the next frame by the InputSystem module, which also sends pointer events to the
// widgets (see PointerTarget.h). F11 and Alt+Enter ask the window (WindowControl) to toggle
// fullscreen, whichever backend pushed them.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Engine.h"
#include "platform/Math.h"

namespace murkwell {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vector2 position;       // this frame
  Vector2 deltaPosition;  // since the last frame
  Vector2 startPosition;  // where it went down
  float deltaTime = 0;    // seconds since the touch last changed
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

enum class Key : std::uint8_t {
  None,
  Space, Escape, Return, Backspace, Tab,
  Left, Right, Up, Down,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Count
};

enum class GamepadButton : std::uint8_t {
  A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
  DPadUp, DPadDown, DPadLeft, DPadRight,
  Count
};

enum class GamepadAxis : std::uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

class Input {
 public:
  // --- what the game reads -------------------------------------------------------------------
  static int touchCount();
  static Touch GetTouch(int index);  // by index into this frame's touches; a default Touch when out of range
  static const std::vector<Touch>& touches();
  static bool touchSupported();      // a real touch screen was seen

  // Buttons: 0 left, 1 right, 2 middle.
  static bool GetMouseButtonDown(int button);  // went down this frame
  static bool GetMouseButton(int button);      // held
  static bool GetMouseButtonUp(int button);    // went up this frame
  static Vector3 mousePosition();              // z = 0
  static Vector2 mouseScrollDelta();           // this frame's wheel steps (y > 0: away from the user)

  static bool GetKeyDown(Key key);
  static bool GetKey(Key key);
  static bool GetKeyUp(Key key);
  static bool anyKeyDown();
  static bool AltHeld();

  static bool GetButtonDown(GamepadButton button);  // went down this frame on any pad
  static bool GetButton(GamepadButton button);      // held on any pad
  static bool GetButtonUp(GamepadButton button);    // went up this frame (and is held on no pad)
  static float GetAxis(GamepadAxis axis);           // of the pad pushed furthest; 0 without one
  static int gamepadCount();                        // pads plugged in now

  static bool hasFocus();
  static bool focusLost();  // the window lost the focus (or was minimised) before this frame

  // --- raw events (backends, the harness) ----------------------------------------------------------
  // fromTouch: the event was made up by the system from a finger; it moves the mouse and its
  // buttons but is no touch of its own (the finger already is one).
  static void PushMouseMove(Vector2 position, bool fromTouch = false);
  static void PushMouseButton(int button, bool down, Vector2 position, bool fromTouch = false);
  static void PushWheel(Vector2 steps);
  // A finger of a touch screen; fingerId >= 1 (0 belongs to the mouse).
  static void PushFingerDown(int fingerId, Vector2 position);
  static void PushFingerMove(int fingerId, Vector2 position);
  static void PushFingerUp(int fingerId, Vector2 position);
  static void PushKey(Key key, bool down);
  // Pads are told apart by the backend's id; a pad's events before it was added add it.
  static void PushGamepadAdded(int pad);
  static void PushGamepadRemoved(int pad);
  static void PushGamepadButton(int pad, GamepadButton button, bool down);
  static void PushGamepadAxis(int pad, GamepadAxis axis, float value);
  // The window gained or lost the keyboard focus; a minimised window has lost it.
  static void PushFocus(bool focused);
};

class PointerTarget;

// The module that applies the pushed events each frame (BeginFrame, first of all modules) and
// dispatches pointer events to widgets.
class InputSystem final : public EngineModule {
 public:
  static constexpr int kModuleOrder = -1000;

  // Install with engine.AdoptModule(std::make_unique<InputSystem>(), InputSystem::kModuleOrder).
  InputSystem() = default;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The input of the running engine, or nullptr.
  static InputSystem* Current();

  void BeginFrame() override;

  // --- state, as Input reports it --------------------------------------------------------------
  const std::vector<Touch>& touches() const { return touches_; }
  bool mouseDown(int b) const { return b >= 0 && b < 3 && down_[b]; }
  bool mouseHeld(int b) const { return b >= 0 && b < 3 && held_[b]; }
  bool mouseUp(int b) const { return b >= 0 && b < 3 && up_[b]; }
  Vector2 mousePosition() const { return mouse_; }
  Vector2 scroll() const { return scroll_; }
  bool keyDown(Key k) const { return keyDown_[Index(k)]; }
  bool keyHeld(Key k) const { return keyHeld_[Index(k)]; }
  bool keyUp(Key k) const { return keyUp_[Index(k)]; }
  bool anyKeyDown() const { return anyKeyDown_; }
  bool touchSupported() const { return touchSupported_; }
  bool buttonDown(GamepadButton b) const;
  bool buttonHeld(GamepadButton b) const;
  bool buttonUp(GamepadButton b) const;
  float axis(GamepadAxis a) const;
  int gamepadCount() const { return static_cast<int>(pads_.size()); }
  bool hasFocus() const { return focused_; }
  bool focusLost() const { return focusLost_; }

  // --- raw events --------------------------------------------------------------------------------------
  struct RawEvent {
    enum class Type {
      MouseMove, MouseButton, Wheel, FingerDown, FingerMove, FingerUp, Key,
      PadAdded, PadRemoved, PadButton, PadAxis, Focus
    } type;
    int id = 0;  // button, fingerId, pad
    int control = 0;  // pad button or axis
    float value = 0;  // pad axis
    bool down = false;
    bool fromTouch = false;
    Key key = Key::None;
    Vector2 position;
  };
  void Push(const RawEvent& e) {
    if (!liveShut_) pending_.push_back(e);
  }

  // Drops every touch, button and key (the window lost focus).
  void Reset();

  // --- recording and playing back a run --------------------------------------------------------------
  // `applied` hears every event as it is applied, whoever pushed it (the window, the bot, a
  // scripted tap); `reset` hears Reset, which takes effect in the next frame's input. Empty
  // functions stop listening.
  void SetListener(std::function<void(const RawEvent&)> applied, std::function<void()> reset);
  // While shut, Push and Reset from live sources are ignored: only PushPlayback and
  // ResetPlayback feed the queue (a recorded run played back).
  void ShutLiveSources(bool shut) { liveShut_ = shut; }
  void PushPlayback(const RawEvent& e) { pending_.push_back(e); }
  void ResetPlayback();

 private:
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  struct Pointer {
    int fingerId;
    Vector2 position, lastPosition, start;
    bool began = false, moved = false, ended = false, endPending = false;
    double lastChange = 0;
    float deltaTime = 0;
    int tapCount = 1;
  };
  struct LastTap {
    Vector2 position;
    double time = -1;
    int count = 0;
  };
  void Apply(const RawEvent& e);
  // Of the keys just applied, those the window answers (F11, Alt+Enter: fullscreen).
  void WindowKeys();
  void LetGo();
  Pointer* FindPointer(int fingerId);
  void PointerDown(int fingerId, Vector2 position);
  void PointerMove(int fingerId, Vector2 position);
  void PointerUp(int fingerId, Vector2 position);

  static constexpr std::size_t kButtons = static_cast<std::size_t>(GamepadButton::Count);
  static constexpr std::size_t kAxes = static_cast<std::size_t>(GamepadAxis::Count);
  struct Pad {
    int id = 0;
    std::array<bool, kButtons> held{};
    std::array<float, kAxes> axes{};
  };
  Pad* FindPad(int id, bool create);

  std::vector<RawEvent> pending_;
  std::vector<Pad> pads_;
  std::array<bool, kButtons> padDown_{}, padUp_{};
  bool focused_ = true;
  bool focusLost_ = false;
  std::vector<Pointer> pointers_;
  std::vector<Touch> touches_;
  std::array<bool, 3> down_{}, held_{}, up_{};
  Vector2 mouse_;
  Vector2 scroll_;
  std::array<bool, static_cast<std::size_t>(Key::Count)> keyDown_{}, keyHeld_{}, keyUp_{};
  bool anyKeyDown_ = false;
  bool touchSupported_ = false;
  LastTap lastTap_;
  bool liveShut_ = false;
  std::function<void(const RawEvent&)> onApplied_;
  std::function<void()> onReset_;
};

}  // namespace murkwell
