/*
 * Steps a light's radius up and down in levels, each one more power of a fixed factor over the
 * radius read in Start. ExpandLight raises the level and starts ShinkLight when its tween has
 * ended; each run of ShinkLight lowers one level and starts the next until level 0.
 */
#include "play/LightController.h"

#include <algorithm>
#include <cmath>

#include "play/PlayerTables.h"
#include "platform/Tween.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Darkness.h"

namespace murkwell {
namespace {

using playertables::kLightGrowSeconds;
using playertables::kLightLevelFactor;
using playertables::kLightMaxLevel;
using playertables::kLightStepSeconds;

}  // namespace

MURKWELL_REGISTER_COMPONENT(LightController);

void LightController::Start() {
  BaseLightValue = CurrentLightSize = PlayerLight ? PlayerLight->radius : 0;
  LightState = 0;
}

void LightController::OnDisable() { Tweens::Kill(this); }

void LightController::SetSize(float size) {
  CurrentLightSize = size;
  if (PlayerLight) PlayerLight->radius = size;
}

void LightController::TweenToLevel() {
  const float to = BaseLightValue * std::pow(kLightLevelFactor, static_cast<float>(LightState));
  Tweens::To([this] { return CurrentLightSize; }, [this](float v) { SetSize(v); }, to, kLightGrowSeconds)
      .SetTarget(this);
}

void LightController::ExpandLight() {
  // Both must go before the level rises: the old tween would write the radius against the new one,
  // and the waiting routine would take back the level just gained.
  Tweens::Kill(this);
  StopRoutine(ShinkLightCour);
  ShinkLightCour.Reset();
  LightState = std::min(LightState + 1, kLightMaxLevel);
  const float to = BaseLightValue * std::pow(kLightLevelFactor, static_cast<float>(LightState));
  Tweens::CreateSequence()
      .Append(Tweens::To([this] { return CurrentLightSize; }, [this](float v) { SetSize(v); }, to, kLightGrowSeconds))
      .AppendCallback([this] { ShinkLightCour = StartRoutine(ShinkLight(LightDuration)); })
      .SetTarget(this);
}

Routine LightController::ShinkLight(float waitDuration) {
  co_await Wait(waitDuration);
  LightState = std::max(LightState - 1, 0);
  TweenToLevel();
  co_await Wait(kLightGrowSeconds);
  if (LightState == 0) {
    ShinkLightCour.Reset();
    co_return;
  }
  // A fresh routine for each step keeps the handle on the one now waiting, so ExpandLight can stop
  // it.
  ShinkLightCour = StartRoutine(ShinkLight(kLightStepSeconds));
}

void LightController::DeclareFields(FieldVisitor& f) { f.Field("PlayerLight", PlayerLight); }

}  // namespace murkwell
