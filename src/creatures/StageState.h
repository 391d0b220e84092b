#pragma once
// What a creature knows of the stage it swims in: the edges, the water surface, the middle line
// and whether play is running. The stage's manager is one (it fills the values at wake and keeps
// IsPlayingGame); creatures reach the current one through StageState::Current() and never the
// manager itself.
//
// Creatures report back by raising the events here; the manager listens.

#include "platform/Event.h"
#include "platform/Math.h"

namespace murkwell {

class Transform;

class StageState {
 public:
  virtual ~StageState() = default;

  Vector2 LimitHorizontal;      // (left x, right x)
  Vector2 LimitVertical;        // (bottom y, top y)
  float MiddlePoint = 0;        // x halfway between the left and right edges
  bool IsPlayingGame = false;   // the player has dropped in, no pause, the stage has not ended
  bool IsGameEnd = false;       // cleared or over; a revive clears it again

  // (bottom, water surface) when the stage has a surface, else LimitVertical: the vertical limits
  // of anything that swims.
  virtual Vector2 GetLimitVerticalForFish() const = 0;
  // The stage has a water surface with air above it (where pelicans fly).
  virtual bool HasWaterSurface() const = 0;

  // A school lost its last member to the player.
  QuietEvent<> SchoolEaten;
  // A closing show (the mermaid) has ended: the stage-clear layout is due.
  QuietEvent<> ClearLayoutAsked;

  // The blinking mark at the screen's edge that announces a big creature coming in.
  virtual void ShowMonsterWarning(Transform& target) = 0;
  // The stage is won (a beaten boss reports it this way).
  virtual void GameClear() = 0;

  // The stage being played, found the way the stage's manager is found (nullptr without one).
  static StageState* Current() { return finder_ ? finder_() : nullptr; }
  // Installed once by the manager's module.
  using Finder = StageState* (*)();
  static bool SetFinder(Finder finder) {
    finder_ = finder;
    return true;
  }

 private:
  static inline Finder finder_ = nullptr;
};

}  // namespace murkwell
