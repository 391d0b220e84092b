#pragma once
// Which stages the player can reach. Not all sixty stage scenes are authored yet: the stages that
// exist are "Game_1" up to the first one missing, and the last of them is the end of the game
// until more are written. The title never offers, and the clear screen never leads to, a stage
// past it.

namespace murkwell {

struct AuthoredStages {
  // The last stage of the unbroken run "Game_1", "Game_2", ... that the running engine can
  // load (at most Max_Stage); 0 when not even stage 1 is there.
  static int Last();
  // `stage` kept inside the stages that exist (stage 1 when none do).
  static int Clamp(int stage);
};

}  // namespace murkwell
