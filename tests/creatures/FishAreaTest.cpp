// A fish's mouth and its reaction area, through real trigger contacts: what a mouth eats, how
// long it rests, when it eats the player, and the flee, puff-up and ink reactions to a player at
// least as big as the fish.
#include "creatures/FishStage.h"

using namespace murkwell;
using namespace murkwell::fishtest;

namespace {

// Each test parks its creatures out of reach, attaches a mouth or reaction area, and then uses
// MoveTo to bring the other party in, so that the reaction comes from a trigger contact and not
// from a direct call.
class FishAreaTest : public FishStage {
 protected:
  // Moves an object into place and lets the physics see it.
  void MoveTo(GameObject& go, Vector3 at) {
    // The object jumps straight to its place. The three frames after it, 0.05 s, give the contact
    // time to be noticed and count towards every timing in these tests.
    go.transform().SetPosition(at);
    h.Step(3);
  }
  struct Deaths {
    int count = 0;
    // It starts as true so that a later false can only have been written by the event.
    bool byPlayer = true;
  };
  // The listener keeps a reference to the Deaths object, which therefore has to outlive every
  // death the fish can still raise.
  static void Listen(Fish& fish, Deaths& deaths) {
    fish.FishDead.Add([&deaths](Fish*, bool byPlayer) { ++deaths.count, deaths.byPlayer = byPlayer; });
  }
};

}  // namespace

TEST_F(FishAreaTest, AMouthEatsOnlyFishStrictlySmallerThanItsOwner) {
  struct Case {
    FishSize prey;
    bool eaten;
  } cases[] = {{FishSize::Small, true}, {FishSize::Normal, false}, {FishSize::Big, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToInt(c.prey));
    Fish& owner = StillFish("owner", FishSize::Normal, {0, 0, 0});
    AddMouth(owner);
    // Six units away is well outside the mouth's radius of 0.5, so the prey enters only when it is
    // moved.
    Fish& prey = StillFish("prey", c.prey, {6, 0, 0});
    Deaths deaths;
    Listen(prey, deaths);
    h.Step();

    MoveTo(prey.gameObject(), {0.2f, 0, 0});
    EXPECT_EQ(deaths.count, c.eaten ? 1 : 0);
    EXPECT_EQ(prey.IsDead(), c.eaten);
    if (c.eaten) {
      EXPECT_FALSE(deaths.byPlayer);
      EXPECT_EQ(State(owner), "Eat_01");
    }
    Destroy(owner.gameObject());
    Destroy(prey.gameObject());
    // The step completes the removal, so that no old mouth or prey is left near the origin for the
    // next case.
    h.Step();
  }
}

TEST_F(FishAreaTest, AMouthRestsThreeSecondsButItsFirstTimerRunsFromCreation) {
  Fish& owner = StillFish("owner", FishSize::Big, {0, 0, 0});
  AddMouth(owner);
  Fish& first = StillFish("first", FishSize::Small, {6, 0, 0});
  Fish& second = StillFish("second", FishSize::Small, {6, 2, 0});
  Fish& third = StillFish("third", FishSize::Normal, {6, -2, 0});
  Deaths d1, d2, d3;
  Listen(first, d1);
  Listen(second, d2);
  Listen(third, d3);

  Seconds(2.0f);
  // The bite comes at about 2 s. Had the rest been counted from here it would last until about 5
  // s, but the timer already running since creation ends it at 3.
  MoveTo(first.gameObject(), {0.1f, 0, 0});
  ASSERT_EQ(d1.count, 1);

  // This fish enters during the rest and stays inside. Contacts count on entry only, so it remains
  // uneaten even after the mouth is ready again.
  MoveTo(second.gameObject(), {0.1f, 0.1f, 0});  // at about 2.1 s: resting
  EXPECT_EQ(d2.count, 0);

  Seconds(0.95f);  // past 3 s: the timer started at creation has ended
  // The clock is now at about 3.05 s. The third fish is Normal, still smaller than the Big owner,
  // and its entry is a fresh one.
  MoveTo(third.gameObject(), {0.1f, -0.1f, 0});
  EXPECT_EQ(d3.count, 1) << "eats again barely a second after its first bite";
  EXPECT_EQ(d2.count, 0) << "a fish already inside doesn't enter again";
}

TEST_F(FishAreaTest, AMouthEatsThePlayerOnlyWhenStrictlyBiggerAwakeAndNotPuffedUp) {
  enum class Owner { Plain, Stunned, PuffedUp, NotPlaying };
  struct Case {
    FishSize player;
    Owner owner;
    bool eaten;
  } cases[] = {{FishSize::Small, Owner::Plain, true},     {FishSize::Normal, Owner::Plain, false},
               {FishSize::Big, Owner::Plain, false},      {FishSize::Small, Owner::Stunned, false},
               {FishSize::Small, Owner::PuffedUp, false}, {FishSize::Small, Owner::NotPlaying, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "player " << ToInt(c.player) << " owner " << static_cast<int>(c.owner));
    // Without clearing, the bite sound of the first case would be counted in all the later ones.
    Trace::ClearRecorded();
    Fish& owner = StillFish("owner", FishSize::Normal, {0, 0, 0});
    AddMouth(owner);
    PlayerController& player = MakePlayer(c.player, {6, 0, 0});
    // It is set anew for each case, so the stopped game of one case can't leak into another.
    manager->IsPlayingGame = c.owner != Owner::NotPlaying;
    // The owner's condition is set before the player arrives, because the mouth decides at the
    // moment of contact.
    if (c.owner == Owner::Stunned) owner.GetStun();
    if (c.owner == Owner::PuffedUp) owner.Defense();
    h.Step();

    MoveTo(player.gameObject(), {0.2f, 0, 0});
    EXPECT_EQ(player.IsDead(), c.eaten);
    EXPECT_EQ(SoundsNamed("SE_Eat_Normal"), c.eaten ? 1 : 0);
    if (c.eaten) {
      EXPECT_EQ(State(owner), "Eat_01");
    }
    Destroy(owner.gameObject());
    Destroy(player.gameObject());
    h.Step();
  }
}

// A stun protects the player from the mouth, as the table above shows, but not smaller fish.
TEST_F(FishAreaTest, AStunnedFishStillEatsSmallerFish) {
  Fish& owner = StillFish("owner", FishSize::Normal, {0, 0, 0});
  AddMouth(owner);
  Fish& prey = StillFish("prey", FishSize::Small, {6, 0, 0});
  Deaths deaths;
  Listen(prey, deaths);
  owner.GetStun();
  h.Step();
  MoveTo(prey.gameObject(), {0.2f, 0, 0});
  EXPECT_EQ(deaths.count, 1);
}

TEST_F(FishAreaTest, APlayerAtLeastAsBigMakesTheFishFlee) {
  struct Case {
    FishSize player;
    bool flees;
  } cases[] = {{FishSize::Small, false}, {FishSize::Normal, true}, {FishSize::Big, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToInt(c.player));
    Fish& fish = StillFish("fish", FishSize::Normal, {0, 0, 0});
    // The fish stands still, yet fleeing is computed from this chosen velocity: three times (1,
    // 0.5) gives 3 and 1.5, with x pointing away from the player on the right.
    fish._desiredDirectionMove = {1, 0.5f};
    AddSafeArea(fish, FishSafeArea::Reaction::Run);
    PlayerController& player = MakePlayer(c.player, {6, 3, 0});
    h.Step();

    MoveTo(player.gameObject(), {1.5f, 0.5f, 0});  // to the right and above
    if (c.flees) {
      EXPECT_EQ(fish.DirectionMove(), Vector2(-3, 1.5f));
      EXPECT_EQ(FacingSign(fish), -1.0f);
    } else {
      EXPECT_EQ(fish.DirectionMove(), Vector2(0, 0));
    }
    Destroy(fish.gameObject());
    Destroy(player.gameObject());
    h.Step();
  }
}

// A puffed-up fish swaps colliders: the round reaction area and the edge body go off and the
// spikes come on. The swap is undone in two stages, the area's colliders after 3 s and the body
// with the defence state a quarter second later.
TEST_F(FishAreaTest, APufferPuffsUpForThreeSecondsThenDeflatesOverAQuarter) {
  Fish& fish = StillFish("puffer", FishSize::Normal, {0, 0, 0});
  FishSafeArea& area = AddSafeArea(fish, FishSafeArea::Reaction::Defense);
  auto* circle = area.gameObject().GetComponent<CircleCollider2D>();
  auto* spikes = area.gameObject().GetComponent<PolygonCollider2D>();
  auto* body = fish.gameObject().GetComponent<EdgeCollider2D>();
  EXPECT_FALSE(spikes->enabled()) << "the spikes only show while puffed up";
  PlayerController& player = MakePlayer(FishSize::Normal, {6, 0, 0});
  h.Step();

  MoveTo(player.gameObject(), {1.5f, 0, 0});
  EXPECT_TRUE(fish.IsOnDefenseState());
  EXPECT_TRUE(area._isOnDefenseState);
  EXPECT_FALSE(circle->enabled());
  EXPECT_TRUE(spikes->enabled());
  EXPECT_FALSE(body->enabled()) << "the player can't bite a puffed-up fish";
  EXPECT_EQ(State(fish), "Defense_01");

  // With the three frames of MoveTo this reaches about 2.95 s, just before the end; the next 0.1 s
  // pass it.
  Seconds(2.9f);
  EXPECT_TRUE(spikes->enabled());
  Seconds(0.1f);
  EXPECT_TRUE(circle->enabled());
  EXPECT_FALSE(spikes->enabled());
  EXPECT_EQ(State(fish), "BackToNormal_01");
  // While it deflates the fish still counts as defending, although the spikes are already gone.
  EXPECT_TRUE(fish.IsOnDefenseState());

  Seconds(0.25f);
  EXPECT_FALSE(fish.IsOnDefenseState());
  EXPECT_FALSE(area._isOnDefenseState);
  EXPECT_TRUE(body->enabled());
  EXPECT_EQ(State(fish), "Move_01");
}

TEST_F(FishAreaTest, AStunnedPufferDoesNotPuffUp) {
  Fish& fish = StillFish("puffer", FishSize::Normal, {0, 0, 0});
  AddSafeArea(fish, FishSafeArea::Reaction::Defense);
  PlayerController& player = MakePlayer(FishSize::Big, {6, 0, 0});
  // The stun comes first; the Big player would otherwise be large enough to set off the defence.
  fish.GetStun();
  h.Step();
  MoveTo(player.gameObject(), {1.5f, 0, 0});
  EXPECT_FALSE(fish.IsOnDefenseState());
}

TEST_F(FishAreaTest, ACutterFishSquirtsInkOnceWhileItsCloudShows) {
  Fish& fish = StillFish("cutter", FishSize::Normal, {0, 0, 0});
  GameObject& ink = h.Create("Ink", &fish.transform());
  // The cloud's active flag is what marks an attack as under way, so it has to start switched off.
  ink.SetActive(false);
  fish.InkObj = ink;
  AddSafeArea(fish, FishSafeArea::Reaction::Attack);
  PlayerController& player = MakePlayer(FishSize::Normal, {6, 0, 0});
  h.Step();

  MoveTo(player.gameObject(), {1.5f, 0, 0});
  EXPECT_TRUE(ink.activeSelf());
  EXPECT_EQ(SoundsNamed("SE_InkSquirt"), 1);

  // Out and back in while the cloud is still there: refused.
  MoveTo(player.gameObject(), {6, 0, 0});
  // This second entry comes about 0.1 s after the first, while the cloud is still showing.
  MoveTo(player.gameObject(), {1.5f, 0, 0});
  EXPECT_EQ(SoundsNamed("SE_InkSquirt"), 1);
}
