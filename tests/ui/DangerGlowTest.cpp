// The halo behind fish bigger than the player: on while they are bigger, off once the player has
// grown to their size or they shrank, for fish already there and fish that come later.
#include "creatures/FishStage.h"
#include "ui/DangerGlow.h"

using namespace murkwell;
using namespace murkwell::fishtest;

namespace {

class DangerGlowTest : public FishStage {
 protected:
  DangerGlow& MakeGlow() { return h.Create("DangerGlow").AddComponent<DangerGlow>(); }
  // On when the fish has a halo and it shows.
  static bool Glows(const DangerGlow& glow, const Fish& fish) {
    const GameObject* halo = glow.HaloOf(fish);
    return halo && halo->activeSelf();
  }
};

TEST_F(DangerGlowTest, ShowsOnlyWhileTheFishIsBiggerThanThePlayer) {
  PlayerController& player = MakePlayer(FishSize::Small, {0, 0, 0});
  Fish& small = StillFish("small", FishSize::Small, {-4, 0, 0});
  Fish& normal = StillFish("normal", FishSize::Normal, {4, 0, 0});
  Fish& big = StillFish("big", FishSize::Big, {0, 3, 0});
  DangerGlow& glow = MakeGlow();
  Seconds(0.1f);

  struct Step {
    FishSize player;
    bool small, normal, big;
  };
  for (Step s : {Step{FishSize::Small, false, true, true}, Step{FishSize::Normal, false, false, true},
                 Step{FishSize::Big, false, false, false}, Step{FishSize::Small, false, true, true}}) {
    player._playerSize = s.player;
    h.Step();  // one frame: a growth step shows at once
    EXPECT_EQ(Glows(glow, small), s.small) << "player " << ToInt(s.player);
    EXPECT_EQ(Glows(glow, normal), s.normal) << "player " << ToInt(s.player);
    EXPECT_EQ(Glows(glow, big), s.big) << "player " << ToInt(s.player);
  }
  // The halo is the fish's own child, so it swims, turns and dies with it.
  ASSERT_NE(glow.HaloOf(big), nullptr);
  EXPECT_EQ(glow.HaloOf(big)->transform().parent(), &big.transform());
}

TEST_F(DangerGlowTest, AFishThatComesLaterGetsItsHaloAndAShrunkOrDyingFishLosesIt) {
  MakePlayer(FishSize::Small, {0, 0, 0});
  DangerGlow& glow = MakeGlow();
  Seconds(0.1f);
  Fish& late = StillFish("late", FishSize::Normal, {4, 0, 0});
  Fish& dying = StillFish("dying", FishSize::Big, {-4, 0, 0});
  Seconds(0.3f);  // the next look for new fish
  EXPECT_TRUE(Glows(glow, late));
  EXPECT_TRUE(Glows(glow, dying));

  late.SetSizeOfFish(FishSize::Small);  // what a mushroom does
  dying.DeadByAnotherFish({-4, 1, 0}, 0.12f);
  h.Step();
  EXPECT_FALSE(Glows(glow, late));
  EXPECT_FALSE(Glows(glow, dying));
}

TEST_F(DangerGlowTest, WithoutAPlayerNothingIsMarked) {
  Fish& big = StillFish("big", FishSize::Big, {0, 0, 0});
  DangerGlow& glow = MakeGlow();
  Seconds(0.5f);
  EXPECT_EQ(glow.HaloOf(big), nullptr);
  EXPECT_EQ(big.transform().childCount(), 0);
}

}  // namespace
