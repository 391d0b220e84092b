#include "platform/testing/Harness.h"

#include <cmath>

#include "platform/Screen.h"
#include "platform/device/Services.h"
#include "platform/headless/HeadlessFrontEnd.h"

namespace murkwell {

Harness::Harness(float frameTime) : engine_(std::make_unique<Engine>()), frameTime_(frameTime) {
  Log::SetEcho(false);
  // Fresh headless audio and device backends for every test, with the trace kept in memory.
  InstallHeadlessServices(*engine_);
  FrontEnd fe = InstallHeadlessFrontEnd(*engine_);
  input_ = fe.input;
  renderer_ = fe.renderer;
}

Harness::~Harness() {
  engine_.reset();
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
  Log::SetEcho(true);
}

void Harness::Step(int frames) {
  for (int i = 0; i < frames; ++i) engine_->Step(frameTime_);
}

void Harness::StepSeconds(float seconds) {
  int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4));
  Step(frames);
}

bool Harness::StepUntil(const std::function<bool()>& done, float maxSeconds) {
  double elapsed = 0;
  while (!done()) {
    if (elapsed >= maxSeconds) return false;
    Step();
    elapsed += frameTime_;
  }
  return true;
}

// --- input ------------------------------------------------------------------------------------

void Harness::TouchBegin(int id, Vector2 p) {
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
  Step();
}

void Harness::KeyDown(Key key) { Input::PushKey(key, true); }
void Harness::KeyUp(Key key) { Input::PushKey(key, false); }
void Harness::KeyPress(Key key) {
  KeyDown(key);
  Step();
  KeyUp(key);
}

void Harness::Scroll(Vector2 steps, Vector2 mouse) {
  Input::PushMouseMove(mouse);
  Input::PushWheel(steps);
}

void Harness::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }

}  // namespace murkwell
