/*
 * Exposes the current engine's FrameTime through static calls; no time is stored here, so each
 * call reads whatever engine is current at that moment.
 */
#include "platform/Time.h"

#include <algorithm>

#include "platform/Engine.h"

namespace murkwell {

float Time::deltaTime() {
  const FrameTime& t = Engine::Current().time();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(Engine::Current().time().time); }
float Time::unscaledTime() { return static_cast<float>(Engine::Current().time().unscaledTime); }
float Time::fixedDeltaTime() { return Engine::Current().time().fixedDeltaTime; }
float Time::timeScale() { return Engine::Current().time().timeScale; }
// A negative scale becomes 0, so scaled time can stop but not be set to run backwards: -0.5 is
// stored as 0.
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = std::max(0.0f, scale); }
int Time::frameCount() { return Engine::Current().time().frameCount; }
float Time::maximumDeltaTime() { return Engine::Current().time().maximumDeltaTime; }

}  // namespace murkwell
