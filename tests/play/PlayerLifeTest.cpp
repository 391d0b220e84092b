/*
 * Takes the player fish through its drop-in, death, revive and stage clear by stepping the clock
 * to just before and just after the moment each change is due. MakeStage begins the drop, and Land
 * or LandAndProtect carries it on to the landing or past the protection. Most deaths are dealt by
 * calling DeadInto, which lets a test pick the place and the swallowing time; one test waits for a
 * real bite. Results are read from the manager's flags, the fish's colliders and transform, and
 * the recorded sounds and vibrations.
 */
#include <cmath>

#include "play/PlayerTest.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

class PlayerLifeTest : public PlayerStage {
 protected:
  // Body and mouth have separate colliders that come on at different times: the mouth at the
  // landing, the body only when the protection ends.
  static bool BodyOn(const PlayerController& p) { return p.gameObject().GetComponent<Collider2D>()->enabled(); }
  static bool MouthOn(const PlayerController& p) {
    return p.transform().Find("Mouth")->gameObject().GetComponent<Collider2D>()->enabled();
  }
};

TEST_F(PlayerLifeTest, TheStageStartsWithADropFromFifteenUnitsAbove) {
  PlayerController& p = MakeStage({.stage = 1, .startPoint = {2, -1, 0}});
  int appeared = 0;
  p.PlayerDidAppear.Add([&] { ++appeared; });
  // Local to the start point, so in the world the fish hangs at (2, 14, 0) and lands at (2, -1,
  // 0).
  EXPECT_EQ(p.transform().localPosition(), Vector3(0, 15, 0));
  EXPECT_EQ(SoundsNamed(AudiosName::SE_JUMPTOWATER), 1);
  EXPECT_FALSE(MouthOn(p));
  EXPECT_FALSE(BodyOn(p));

  h.StepSeconds(0.45f);  // the pause before the fall
  EXPECT_EQ(p.transform().localPosition(), Vector3(0, 15, 0));
  // 1.95 s have passed here, just short of the 0.5 s pause plus the 1.5 s fall; the next step
  // crosses 2 s.
  h.StepSeconds(1.5f);
  EXPECT_FALSE(manager->IsPlayingGame);
  EXPECT_FALSE(p.ShouldUpdate());
  h.StepSeconds(0.05f + kFrame);
  EXPECT_EQ(p.transform().position(), Vector3(2, -1, 0));
  EXPECT_TRUE(manager->IsPlayingGame);
  EXPECT_TRUE(p.ShouldUpdate());
  EXPECT_EQ(appeared, 1);
  EXPECT_TRUE(MouthOn(p));
  EXPECT_FALSE(BodyOn(p));  // protected for 0.9 s
  EXPECT_TRUE(p.YummySprite->activeSelf());

  h.StepSeconds(0.85f);
  EXPECT_FALSE(BodyOn(p));
  h.StepSeconds(0.1f);
  EXPECT_TRUE(BodyOn(p));
}

TEST_F(PlayerLifeTest, ABiggerFishCanEatThePlayerOnlyAfterTheProtection) {
  PlayerController& p = MakeStage();
  int deaths = 0;
  p.PlayerDead.Add([&] { ++deaths; });
  Fish& big = MakeFish("Big", FishSize::Big, {0.3f, 0, 0});
  // The fish's mouth reaches 0.5 and the player's body 0.3, and their centres are 0.3 apart, so
  // they overlap from the landing on and only the protection delays the bite.
  AddFishMouth(big);  // over the landing point
  const double dropped = h.engine().time().time;  // the drop began on the start frame
  Land();
  EXPECT_FALSE(p.IsDead());  // landed on the fish's mouth, protected
  ASSERT_TRUE(h.StepUntil([&] { return p.IsDead(); }, 2.0f));
  const double bitten = h.engine().time().time;
  // Pause, fall and protection add up to 2.9 s; three frames of slack cover the rounding of each
  // stage to whole frames.
  EXPECT_NEAR(bitten - dropped, 0.5 + 1.5 + 0.9, 3 * kFrame);
  EXPECT_EQ(deaths, 1);

  // Swallowed over 0.12 s; the play ends 0.48 s after the bite.
  ASSERT_TRUE(h.StepUntil([&] { return manager->IsGameEnd; }, 2.0f));
  EXPECT_NEAR(h.engine().time().time - bitten, 0.48, 2 * kFrame);
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_EQ(p.transform().localScale(), Vector3(0, 0, 0));
}

TEST_F(PlayerLifeTest, AShieldTakesOneHitAndTheNextKills) {
  PlayerController& p = MakeStage();
  int deaths = 0;
  p.PlayerDead.Add([&] { ++deaths; });
  GameObject& shield = h.Create("Shield", &p.transform());
  h.Create("ParticleStun(Clone)", &p.transform());
  Land();
  // The count goes 2, 1, 0, -1 over the three hits. The shield absorbs the first, the second
  // kills, and the third lowers the count without a second death event or vibration.
  p.PlayerLive = 2;
  p._ShieldObj = shield;
  shield.SetActive(true);

  p.DeadInto({3, 0, 0}, 0.2f);
  EXPECT_FALSE(shield.activeSelf());
  EXPECT_EQ(p.PlayerLive, 1);
  EXPECT_FALSE(p.IsDead());
  EXPECT_EQ(deaths, 0);
  EXPECT_TRUE(p.ShouldUpdate());

  p.DeadInto({3, 0, 0}, 0.2f);
  p.DeadInto({3, 0, 0}, 0.2f);  // a second lethal hit while dying only counts
  EXPECT_TRUE(p.IsDead());
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(p.PlayerLive, -1);
  EXPECT_EQ(Trace::Recorded("vibration").size(), 1u);
  // The stun effect is gone by the next frame, while the mouth, also a child of the fish, must
  // survive the death.
  h.Step();
  EXPECT_FALSE(GameObject::Find("ParticleStun(Clone)"));
  EXPECT_TRUE(p.transform().Find("Mouth"));

  h.StepSeconds(0.2f);
  EXPECT_NEAR(p.transform().position().x, 3, 1e-4f);  // swallowed into the bomb
  // With the single step and the 0.2 s above, about 0.77 s have passed since the hit, just under
  // the 0.8 s at which the play ends.
  h.StepSeconds(0.55f);
  EXPECT_FALSE(manager->IsGameEnd);
  h.StepSeconds(0.1f);
  EXPECT_TRUE(manager->IsGameEnd);  // 4 x 0.2 s after the hit
}

// Eaten 0.05 s into growing from Normal to Big: the growth stops with the death, so the fish
// shrinks away into the killer's mouth instead of popping back to full size.
TEST_F(PlayerLifeTest, AFishEatenWhileGrowingShrinksAway) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  // Normal begins at 25 experience and Big at 60, so 25 and then 35 more land exactly on the two
  // steps.
  p.AddExperience(25);
  h.StepSeconds(0.3f);
  // The sign of the x scale holds the facing, so sizes are compared by absolute value.
  const float normal = std::fabs(p.transform().localScale().x);
  p.AddExperience(35);
  ASSERT_EQ(p.SizeOfFish(), FishSize::Big);
  h.StepSeconds(0.05f);
  p.DeadInto({3, 0, 0}, 0.12f);
  h.StepSeconds(0.3f);
  EXPECT_LT(std::fabs(p.transform().localScale().x), 0.01f * normal);
  EXPECT_NEAR(p.transform().position().x, 3, 1e-4f);
}

// Dying mid-suck: the area closes at once and the rest of the charge is spent.
TEST_F(PlayerLifeTest, ADeathWhileSuckingClosesTheAreaAndSpendsTheCharge) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  // Five seconds of charge leave plenty unspent after 0.3 s of sucking, so a value near zero can
  // only come from the death.
  p.CountAbilityTime = 5;
  p.CheckUseAbility();
  ASSERT_TRUE(p.PlayerInHale->gameObject().activeSelf());
  h.StepSeconds(0.3f);
  p.DeadInto({3, 0, 0}, 0.12f);
  h.Step();
  EXPECT_FALSE(p.PlayerInHale->gameObject().activeSelf());
  EXPECT_LT(p.CountAbilityTime, 0.1f);
}

// One death and revive: experience falls back to the start of the size's own step, so 73 becomes
// 60, 40 becomes 25 and 10 becomes 0, and the size is kept.
struct ReviveCase {
  FishSize size;
  float experience;
  float restartsAt;
  float scale;
};

TEST_F(PlayerLifeTest, AReviveDropsInAgainAtTheStartOfTheGrowthStep) {
  const ReviveCase cases[] = {
      {FishSize::Big, 73, 60, 2.75f},
      {FishSize::Normal, 40, 25, 1.0f},
      {FishSize::Small, 10, 0, 1.0f},
  };
  for (const ReviveCase& c : cases) {
    PlayerController& p = MakeStage({.size = c.size});
    // Read before the tint below, to show that the revive brings back the fish's own colour.
    const Color own = p.gameObject().GetComponent<SpriteRenderer>()->color();
    Land();
    p._currentExperience = c.experience;
    p._factorSpeed = -1;  // poisoned when it dies
    p.gameObject().GetComponent<SpriteRenderer>()->SetColor({0.5f, 0.6f, 0.5f, 1});
    p.DeadInto({1, 1, 0}, 0.12f);
    // A swallow of 0.12 s ends the play after 0.48 s, and RevivePlayer is called only once that
    // has happened.
    h.StepSeconds(0.6f);
    ASSERT_TRUE(manager->IsGameEnd);

    manager->RevivePlayer();
    EXPECT_TRUE(p.gameObject().activeSelf());
    EXPECT_EQ(p._currentExperience, c.restartsAt);
    EXPECT_EQ(p.SizeOfFish(), c.size);
    EXPECT_NEAR(p.transform().localScale().y, c.scale, 1e-5f);
    EXPECT_EQ(p.gameObject().GetComponent<SpriteRenderer>()->color(), own);
    EXPECT_EQ(p._factorSpeed, 1);
    EXPECT_EQ(p.transform().localPosition(), Vector3(0, 15, 0));

    // Still dead while it drops: no dash.
    h.KeyPress(Key::Space);
    EXPECT_FALSE(p.IsDashing);
    EXPECT_TRUE(p.IsDead());

    h.StepSeconds(1.5f + 2 * kFrame);  // no tutorial pause this time
    EXPECT_FALSE(p.IsDead());
    EXPECT_EQ(p.transform().localPosition(), Vector3(0, 0, 0));

    // The player hangs under the start point, so destroying both objects clears the whole stage.
    // The step lets that finish before the next case builds objects with the same names.
    Destroy(manager->gameObject());
    Destroy(*GameObject::Find("StartPoint"));
    h.Step();
  }
}

TEST_F(PlayerLifeTest, AStageWithAMermaidHandsTheClearToHer) {
  PlayerController& p = MakeStage();
  GameObject& mermaid = h.Create("Mermaid");
  mermaid.SetActive(false);
  p._mermaid = mermaid;
  Land();
  Trace::ClearRecorded();
  manager->GameClear();
  EXPECT_TRUE(mermaid.activeSelf());
  EXPECT_EQ(SoundsNamed(AudiosName::SE_MERMAID), 1);
  // Longer than the one second after which a clear without a mermaid ends the play.
  h.StepSeconds(1.5f);
  EXPECT_TRUE(manager->IsPlayingGame);  // she opens the clear layout herself
  EXPECT_TRUE(p.ShouldUpdate());
}

TEST_F(PlayerLifeTest, WithoutAMermaidTheClearLayoutFollowsASecondLater) {
  PlayerController& p = MakeStage();
  Land();
  // A tilt for the clear to level out; without it the angle check at the end would prove nothing.
  p.transform().SetLocalEulerAngles({0, 0, 10});
  manager->GameClear();
  // Steering stops at once, though the manager counts the game as playing for another second.
  EXPECT_FALSE(p.ShouldUpdate());
  h.StepSeconds(0.95f);
  EXPECT_TRUE(manager->IsPlayingGame);
  h.StepSeconds(0.1f);
  EXPECT_FALSE(manager->IsPlayingGame);
  EXPECT_FALSE(MouthOn(p));
  EXPECT_FALSE(BodyOn(p));
  EXPECT_EQ(p.transform().localEulerAngles().z, 0);
}

}  // namespace
