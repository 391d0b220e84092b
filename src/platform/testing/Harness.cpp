#include "platform/testing/Harness.h"

#include <cmath>

#include "platform/device/Services.h"

namespace murkwell {

Harness::Harness(float frameTime) : engine_(std::make_unique<Engine>()), frameTime_(frameTime) {
  Log::SetEcho(false);
  // Fresh headless audio and device backends for every test, with the trace kept in memory.
  InstallHeadlessServices(*engine_);
}

Harness::~Harness() {
  engine_.reset();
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

}  // namespace murkwell
