#pragma once
// A headless engine for tests: build objects in code or load a scene, step frames at a fixed
// frame time, and read what was logged. Each harness installs fresh headless audio and device
// backends (platform/device/Services.h); what they were asked is in Trace::Recorded(). It also
// installs the headless front end (platform/headless/HeadlessFrontEnd.h): input fed through the
// calls below and a renderer that draws nothing but records what it would have drawn.
//
// Input feeding: events are pushed now and applied at the start of the next Step, so
//   h.TouchBegin(0, {100, 200}); h.Step();   // touch 0 is Began in this frame
//   h.TouchMove(0, {140, 200});  h.Step();   // Moved
//   h.TouchEnd(0);               h.Step();   // Ended; gone the frame after
// Touch 0 is the mouse's left button (GetMouseButtonDown(0) too); ids from 1 are fingers.
// Screen positions are pixels from the lower-left corner.
//
// Time: the harness keeps its own clock, frames x frame time, which is the engine's unscaled
// time (a time scale of 0 doesn't stop it). StepSeconds and StepUntil count that clock, never the
// wall clock, so what they do is the same frame for frame on any machine, however busy. Scene
// loads are paced by frames (Engine::PaceLoadsByFrames) for the same reason.
//
// Worker threads: a test that waits on a thread of its own, or puts the engine back to loads
// paced by their worker, cannot bound the wait by frames, which may run faster than any thread.
// StepUntilRealTime steps frames with a millisecond of real time between them and gives up after
// a few seconds of the wall clock, so a stuck worker fails the test in seconds instead of hanging.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/input/Input.h"

namespace murkwell {

class HeadlessWindow;
class Renderer;

// What a walk over the current engine's scenes finds of T, component by component, with no kept
// list in between: the answer a kept lookup is held to.
template <class T> std::vector<T*> WalkedComponents(bool includeInactive = false) {
  std::vector<T*> out;
  Engine::Current().ForEachObject(includeInactive, [&](GameObject& go) {
    for (T* c : go.GetComponents<T>()) out.push_back(c);
  });
  return out;
}

class Harness {
 public:
  explicit Harness(float frameTime = 1.0f / 60.0f);
  ~Harness();

  Engine& engine() { return *engine_; }
  float frameTime() const { return frameTime_; }

  void Step(int frames = 1);
  // Steps whole frames until at least `seconds` of the harness's clock have passed.
  void StepSeconds(float seconds);
  // Steps frames until `done` holds or `maxSeconds` of the harness's clock pass; true when it held
  // (checked before each frame, so a `done` that holds already steps none).
  bool StepUntil(const std::function<bool()>& done, float maxSeconds);
  // Steps frames, each followed by a millisecond's sleep, until `done` holds or `wallSeconds` of
  // the wall clock pass; true when it held. For waits on worker threads only.
  bool StepUntilRealTime(const std::function<bool()>& done, float wallSeconds);

  GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr) {
    return GameObject::Create(std::move(name), parent);
  }

  // --- input ----------------------------------------------------------------------------
  void TouchBegin(int id, Vector2 screenPos);
  void TouchMove(int id, Vector2 screenPos);
  void TouchEnd(int id);
  // A whole click of touch 0 at `screenPos`: down, one frame, up, one frame (two Steps).
  void Click(Vector2 screenPos);
  void KeyDown(Key key);
  void KeyUp(Key key);
  // Down, one frame, up (one Step).
  void KeyPress(Key key);
  void Scroll(Vector2 steps, Vector2 mouseScreenPos);
  // Gamepad `pad` (plugged in by its first event, or by PadPlug); PadPress is down, one Step, up.
  void PadPlug(int pad = 0);
  void PadUnplug(int pad = 0);
  void PadButtonDown(GamepadButton button, int pad = 0);
  void PadButtonUp(GamepadButton button, int pad = 0);
  void PadPress(GamepadButton button, int pad = 0);
  void PadAxis(GamepadAxis axis, float value, int pad = 0);
  // The window loses (or gets back) the keyboard focus.
  void Focus(bool focused);
  // Sets the screen size in pixels (the reference 1334 x 750 comes back when the harness goes).
  void SetScreenSize(int width, int height);

  InputSystem* input() { return input_; }
  Renderer* renderer() { return renderer_; }
  // The window's stand-in: its fullscreen flag and the requests it got.
  HeadlessWindow* window() { return window_; }

  LogCapture log;

 private:
  InputSystem* input_ = nullptr;
  Renderer* renderer_ = nullptr;
  HeadlessWindow* window_ = nullptr;
  std::map<int, Vector2> touchAt_;
  std::unique_ptr<Engine> engine_;
  float frameTime_;
};

}  // namespace murkwell
