#pragma once
// A headless engine for tests: build objects in code or load a scene, step frames at a fixed
// frame time, and read what was logged. Each harness installs fresh headless audio and device
// backends (platform/device/Services.h); what they were asked is in Trace::Recorded().

#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace murkwell {

class Harness {
 public:
  explicit Harness(float frameTime = 1.0f / 60.0f);
  ~Harness();

  Engine& engine() { return *engine_; }
  float frameTime() const { return frameTime_; }

  void Step(int frames = 1);
  // Steps whole frames until at least `seconds` of real time have passed.
  void StepSeconds(float seconds);
  // Steps frames until `done` holds or `maxSeconds` of real time pass; true when it held.
  bool StepUntil(const std::function<bool()>& done, float maxSeconds);

  GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr) {
    return GameObject::Create(std::move(name), parent);
  }

  LogCapture log;

 private:
  std::unique_ptr<Engine> engine_;
  float frameTime_;
};

}  // namespace murkwell
