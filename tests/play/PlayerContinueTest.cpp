// The continue after a game over: a tap made just before the player was hidden must not count as
// the first half of a double tap once the player is back.
#include <functional>

#include "play/PlayerTest.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

class PlayerContinueTest : public PlayerStage {
 protected:
  bool Sucking(const PlayerController& p) const { return p.PlayerInHale->gameObject().activeSelf(); }
  static Vector2 TapPoint() { return Screen({3, -2, 0}); }

  // One tap, then the game over hides the player well inside the 0.2 s double-tap window; after
  // a second on the game-over screen the continue drops the player in again.
  void TapThenGameOverThenContinue(PlayerController& p, const std::function<void()>& endThePlay) {
    endThePlay();
    ASSERT_TRUE(p.IsTapping) << "the tap opened a double-tap window";
    ASSERT_TRUE(manager->IsGameEnd);
    ASSERT_FALSE(p.gameObject().activeSelf());
    h.StepSeconds(1.0f);

    manager->RevivePlayer();
    h.StepSeconds(1.5f + 2 * kFrame);  // the drop-in, with no tutorial pause this time
    ASSERT_FALSE(p.IsDead());
  }

  // After the continue a single touch steers; only a real double tap sucks.
  void ExpectOneTouchSteersAndTwoSuck(PlayerController& p) {
    p.CountAbilityTime = p.AbilityTime;  // a full charge: a wrongly counted tap would suck
    h.Click(TapPoint());
    EXPECT_FALSE(Sucking(p)) << "a single touch after the continue sucked";
    EXPECT_TRUE(Messages("Not enough power").empty());
    h.Click(TapPoint());
    EXPECT_TRUE(Sucking(p)) << "a double tap after the continue still uses the ability";
  }
};

TEST_F(PlayerContinueTest, ATapWhileBeingSwallowedIsForgottenByTheContinue) {
  PlayerController& p = MakeStage();
  Land();
  TapThenGameOverThenContinue(p, [&] {
    // Swallowed with 0.12 s: hidden 0.48 s later, 0.1 s after this tap.
    p.DeadInto({1, 1, 0}, 0.12f);
    h.StepSeconds(0.35f);
    h.Click(TapPoint());
    h.StepSeconds(0.15f);
  });
  ExpectOneTouchSteersAndTwoSuck(p);
}

TEST_F(PlayerContinueTest, ATapJustBeforeTheClockRunsOutIsForgottenByTheContinue) {
  PlayerController& p = MakeStage();
  Land();
  TapThenGameOverThenContinue(p, [&] {
    h.Click(TapPoint());
    manager->GameOver();
  });
  ExpectOneTouchSteersAndTwoSuck(p);
}

}  // namespace
