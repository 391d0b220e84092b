#pragma once
// The pause of a stage from the desktop: Escape, P or the pad's Start open the pause panel and
// close it again; the pad's B closes it. Losing the window's focus (or being minimised) opens it
// too, music and all, and only the player closes it. Acts only in the game scene (where its HUD
// is), never once the stage is won or lost, and not over the first stage's tutorial, which has
// frozen play already.
//
// An engine module (after the components' Update), installed by the program:
//   engine.AdoptModule(std::make_unique<PauseKeys>());

#include "platform/Engine.h"

namespace murkwell {

class PauseKeys final : public EngineModule {
 public:
  void Animate(float scaledDelta, float realDelta) override;
};

}  // namespace murkwell
