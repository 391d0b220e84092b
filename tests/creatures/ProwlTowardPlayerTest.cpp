// Bigger fish that come looking for the player: only once play has run a while, only fish bigger
// than the player, headed for the player at cruising speed.
#include <cmath>

#include "creatures/FishStage.h"
#include "creatures/ProwlTowardPlayer.h"

using namespace murkwell;
using namespace murkwell::fishtest;

namespace {

class ProwlTowardPlayerTest : public FishStage {
 protected:
  // A spawner-like holder whose children are the fish it may send.
  ProwlTowardPlayer& MakeProwl() {
    GameObject& go = h.Create("Spawner");
    ProwlTowardPlayer& prowl = go.AddComponent<ProwlTowardPlayer>();
    prowl._startAfter = 1;
    prowl._timeBetween = {0.5f, 0.5f};
    prowl._prowlers = 10;
    prowl._aimSpread = 0;
    prowl._keepAway = 2;
    return prowl;
  }
  Fish& FishUnder(ProwlTowardPlayer& prowl, const std::string& name, FishSize size, Vector3 at) {
    Fish& fish = MakeFish(name, {size, at, {4, 1}, {100, 100}});
    fish.transform().SetParent(&prowl.transform(), true);
    fish.SetupForFish();
    fish.SetDirectionMove({-3, 0});  // swimming away from the player, on the right
    return fish;
  }
};

TEST_F(ProwlTowardPlayerTest, SendsOnlyFishBiggerThanThePlayerAndOnlyAfterAWhile) {
  MakePlayer(FishSize::Normal, {6, 3, 0});
  ProwlTowardPlayer& prowl = MakeProwl();
  prowl._timeBetween = {100, 100};  // one prowl, at 1 s
  Fish& big = FishUnder(prowl, "big", FishSize::Big, {-6, 0, 0});
  Fish& same = FishUnder(prowl, "same", FishSize::Normal, {-6, -2, 0});
  Fish& small = FishUnder(prowl, "small", FishSize::Small, {-6, 2, 0});

  Seconds(0.9f);
  EXPECT_LT(big.DirectionMove().x, 0) << "sent before play had run a second";

  Seconds(0.2f);
  const Vector2 v = big.DirectionMove();
  EXPECT_GT(v.x, 0);
  EXPECT_GT(v.y, 0);
  EXPECT_NEAR(v.x / v.y, 12.0f / 3.0f, 0.3f);  // along the line to the player
  EXPECT_LE(v.Magnitude(), 4 * prowl._speedFactor + 1e-3f);
  EXPECT_GT(big.transform().localScale().x, 0) << "turned to face where it goes";
  for (Fish* left : {&same, &small}) EXPECT_EQ(left->DirectionMove(), Vector2(-3, 0)) << left->gameObject().name();

  // It keeps that course through its own wander decisions for a few seconds, then wanders again.
  big._rangeTimeChangeDirection = {0.1f, 0.1f};
  big._timeCount = 0;
  Seconds(1);
  EXPECT_GT(big.DirectionMove().x, 0);
  EXPECT_GT(big.DirectionMove().y, 0);
  Seconds(prowl._prowlFor + 0.5f);
  EXPECT_FALSE(big.DirectionMove().x > 0 && std::fabs(big.DirectionMove().y / big.DirectionMove().x - 0.25f) < 0.05f)
      << "still on its prowl";
}

TEST_F(ProwlTowardPlayerTest, LeavesAloneFishTheGrownPlayerNoLongerFearsAndFishAlreadyClose) {
  PlayerController& player = MakePlayer(FishSize::Small, {6, 0, 0});
  ProwlTowardPlayer& prowl = MakeProwl();
  Fish& near = FishUnder(prowl, "near", FishSize::Big, {5, 0, 0});
  Fish& far = FishUnder(prowl, "far", FishSize::Normal, {-6, 0, 0});
  player._playerSize = FishSize::Normal;  // grew before the first prowl

  Seconds(1.6f);
  EXPECT_EQ(near.DirectionMove(), Vector2(-3, 0)) << "within keep-away distance";
  EXPECT_EQ(far.DirectionMove(), Vector2(-3, 0)) << "no longer bigger than the player";
}

TEST_F(ProwlTowardPlayerTest, NothingHappensWhilePlayIsStopped) {
  MakePlayer(FishSize::Small, {6, 0, 0});
  ProwlTowardPlayer& prowl = MakeProwl();
  Fish& big = FishUnder(prowl, "big", FishSize::Big, {-6, 0, 0});
  manager->IsPlayingGame = false;  // the drop-in, the pause menu, the end
  Seconds(3);
  EXPECT_EQ(big.DirectionMove(), Vector2(-3, 0));
}

}  // namespace
