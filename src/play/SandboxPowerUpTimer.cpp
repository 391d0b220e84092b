/*
 * Runs a fixed sequence of player effects as a chain of delayed callbacks. Start schedules the
 * first Grant; each Grant applies the step that _step points at, advances it and schedules the
 * next Grant. The chain ends by itself when the steps run out or the player reference is empty,
 * because Grant then returns before scheduling anything.
 */
#include "play/SandboxPowerUpTimer.h"

#include <cstdio>
#include <string>

#include "play/PlayerController.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Darkness.h"
#include "platform/render/Screenshot.h"

namespace murkwell {
namespace {

// The order must match the case numbers in Grant; these names only feed the log and the screenshot
// file names.
constexpr const char* kSteps[] = {"SpeedUp", "Shield", "StunAll", "Mushroom", "Fury", "JellyFishSting", "PufferNeedle",
                                  "Ink", "Poison", "FishBait", "Dark", "Light"};
constexpr int kStepCount = static_cast<int>(std::size(kSteps));

}  // namespace

MURKWELL_REGISTER_COMPONENT(SandboxPowerUpTimer);

void SandboxPowerUpTimer::Start() {
  // Darkness starts off so that step 10 has a visible change to make.
  if (_darkness) _darkness->SetEnabled(false);
  Invoke([this] { Grant(); }, _startDelay);
}

void SandboxPowerUpTimer::Grant() {
  if (_step >= kStepCount || !_player) return;
  PlayerController& p = *_player;
  const std::string step = kSteps[_step];
  Log::Info("Sandbox: " + step);
  switch (_step) {
    case 0: p.GetSpeedUp(); break;
    case 1: p.GetShield(); break;
    case 2: p.GetItemStunAll(_particleStun.Get(), _explosion.Get(), true); break;
    case 3: p.GetMushroom(_spores.Get(), p.transform().position() + Vector3{0, 0.8f, 0}); break;
    case 4: p.GetFurryBubble(); break;
    case 5: p.GetJellyFishStun(); break;
    case 6: p.GetPufferFishNeedle(true); break;
    case 7: p.GetCutterFishInk(); break;
    case 8: p.GetPoision(); break;
    case 9: p.GetFishBait(); break;
    case 10:
      if (_darkness) _darkness->SetEnabled(true);
      break;
    default: p.GetLight(); break;
  }
  if (!_shotPrefix.empty()) {
    char number[16];
    // _step is still the zero-based index here, so prefix "run" at index 1 gives
    // "run_02_Shield.png".
    std::snprintf(number, sizeof number, "_%02d_", _step + 1);
    const std::string file = _shotPrefix + number + step + ".png";
    // The name is captured by value because the capture runs after Grant has returned and its
    // locals are gone.
    Invoke([file] { Screenshot::Capture(file); }, _shotDelay);
  }
  ++_step;
  Invoke([this] { Grant(); }, _interval);
}

void SandboxPowerUpTimer::DeclareFields(FieldVisitor& f) {
  f.Field("_player", _player);
  f.Field("_darkness", _darkness);
  f.Field("_particleStun", _particleStun);
  f.Field("_explosion", _explosion);
  f.Field("_spores", _spores);
  f.Field("_startDelay", _startDelay, Limits::AtLeast(0));
  f.Field("_interval", _interval, Limits::Above(0));
  f.Field("_step", _step, Limits::Between(0, kStepCount));
  f.Field("_shotPrefix", _shotPrefix);
  f.Field("_shotDelay", _shotDelay, Limits::AtLeast(0));
}

}  // namespace murkwell
