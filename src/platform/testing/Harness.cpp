/*
 * Drives a headless engine for tests. The constructor installs the headless services, then the
 * front end, and keeps that front end's input, renderer and window pointers for tests to read.
 * Input calls only push events into Input; nothing reacts until a Step runs the engine, and the
 * waiting calls are all loops over that same Step. Screen size, fullscreen flag and log echo are
 * process-wide, so the destructor puts them back for the next test.
 */
#include "platform/testing/Harness.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/Screen.h"
#include "platform/WindowControl.h"
#include "platform/device/Services.h"
#include "platform/headless/HeadlessFrontEnd.h"

namespace murkwell {

Harness::Harness(float frameTime) : engine_(std::make_unique<Engine>()), frameTime_(frameTime) {
  Log::SetEcho(false);
  // Fresh headless audio and device backends for every test, with the trace kept in memory.
  InstallHeadlessServices(*engine_);
  engine_->PaceLoadsByFrames();
  FrontEnd fe = InstallHeadlessFrontEnd(*engine_);
  input_ = fe.input;
  renderer_ = fe.renderer;
  // The cast is unchecked: it relies on the headless front end handing out a HeadlessWindow.
  window_ = static_cast<HeadlessWindow*>(fe.window);
}

Harness::~Harness() {
  // Reset by hand because members are destroyed only after this body: the engine is torn down
  // while the log echo is still off and before the screen size changes.
  engine_.reset();
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
  Screen::SetFullScreenFlag(false);
  Log::SetEcho(true);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(frameTime_);
}

void Harness::StepSeconds(float seconds) {
  // The small tolerance keeps float error from adding a frame: half a second at 1/60 is 30 frames
  // even if the division gives 30.00001, while 0.51 s (30.6) rounds up to 31. Zero seconds steps
  // none.
  int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4));
  Step(frames);
}

bool Harness::StepUntil(const std::function<bool()>& done, float maxSeconds) {
  // Whole frames, counted, so no sum of frame times drifts past the bound.
  const long long maxFrames = static_cast<long long>(std::ceil(maxSeconds / frameTime_ - 1e-4));
  // With a bound of 30 frames, `done` is asked up to 31 times, so a condition met by the last
  // frame still counts.
  for (long long frame = 0; !done(); ++frame) {
    if (frame >= maxFrames) return false;
    Step();
  }
  return true;
}

bool Harness::StepUntilRealTime(const std::function<bool()>& done, float wallSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto giveUp = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(wallSeconds));
  // `done` is asked before the clock, so a condition that holds wins even past the deadline.
  while (!done()) {
    if (Clock::now() >= giveUp) return false;
    Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// --- input ------------------------------------------------------------------------------------

void Harness::TouchBegin(int id, Vector2 p) {
  // Remembered so that TouchEnd can release at the last position without being given one.
  touchAt_[id] = p;
  if (id == 0) {
    Input::PushMouseButton(0, true, p);
  } else {
    Input::PushFingerDown(id, p);
  }
}

void Harness::TouchMove(int id, Vector2 p) {
  touchAt_[id] = p;
  if (id == 0) {
    Input::PushMouseMove(p);
  } else {
    Input::PushFingerMove(id, p);
  }
}

void Harness::TouchEnd(int id) {
  // An id with no remembered position is released at a default Vector2; the count check keeps
  // operator[] from adding an entry.
  Vector2 p = touchAt_.count(id) ? touchAt_[id] : Vector2{};
  if (id == 0) {
    Input::PushMouseButton(0, false, p);
  } else {
    Input::PushFingerUp(id, p);
  }
  touchAt_.erase(id);
}

void Harness::Click(Vector2 p) {
  TouchBegin(0, p);
  Step();
  TouchEnd(0);
  // This second frame applies the release, so the click is complete on return.
  Step();
}

void Harness::KeyDown(Key key) { Input::PushKey(key, true); }
void Harness::KeyUp(Key key) { Input::PushKey(key, false); }
// The release is only queued on return; it takes effect in the caller's next Step.
void Harness::KeyPress(Key key) {
  KeyDown(key);
  Step();
  KeyUp(key);
}

void Harness::PadPlug(int pad) { Input::PushGamepadAdded(pad); }
void Harness::PadUnplug(int pad) { Input::PushGamepadRemoved(pad); }
void Harness::PadButtonDown(GamepadButton button, int pad) { Input::PushGamepadButton(pad, button, true); }
void Harness::PadButtonUp(GamepadButton button, int pad) { Input::PushGamepadButton(pad, button, false); }
// As with KeyPress, the button stays down until the next Step applies the queued release.
void Harness::PadPress(GamepadButton button, int pad) {
  PadButtonDown(button, pad);
  Step();
  PadButtonUp(button, pad);
}
void Harness::PadAxis(GamepadAxis axis, float value, int pad) { Input::PushGamepadAxis(pad, axis, value); }
void Harness::Focus(bool focused) { Input::PushFocus(focused); }

void Harness::Scroll(Vector2 steps, Vector2 mouse) {
  // Queued ahead of the wheel event, so the pointer is already at `mouse` when the scroll is
  // handled.
  Input::PushMouseMove(mouse);
  Input::PushWheel(steps);
}

void Harness::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }

}  // namespace murkwell
