// The player's power-ups: the speed-up's timer, the shield's one hit, the fury's bites and timing,
// and the light's levels over time.

#include <cmath>

#include "creatures/Item.h"
#include "play/LightController.h"
#include "play/PlayerTest.h"
#include "platform/render/Darkness.h"
#include "platform/render/Sprite.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

// Adds to PlayerStage a shield template, registered before a test calls GetShield, and a 40 x 40
// sprite that gives fish and items an extent the camera can see.
class PowerUpTest : public PlayerStage {
 protected:
  void SetUp() override {
    PlayerStage::SetUp();
    assets.AddFile("templates/Prefaps/Shield.json", R"({"name": "Shield", "components": [{"type": "SpriteRenderer"}]})");
    Sprite dot;
    dot.name = "Test/Dot";
    dot.width = dot.height = 40;
    // Keeps the atlas's own sprite, since dot ends with SetUp.
    seen = &SpriteAtlas::Add(dot);
  }

  // A still fish the camera sees (the fury and the mushroom only reach fish on screen).
  Fish& SeenFish(const std::string& name, FishSize size, Vector3 at) {
    Fish& fish = MakeFish(name, size, at);
    fish.GetComponent<SpriteRenderer>()->SetSprite(seen);
    return fish;
  }

  // Counts direct children by name without asking whether they are active, so a second bubble
  // would be noticed even if it were hidden.
  int ShieldsOn(const PlayerController& p) const {
    int n = 0;
    for (int i = 0; i < p.transform().childCount(); ++i)
      if (p.transform().GetChild(i).gameObject().name() == "Shield") ++n;
    return n;
  }

  const Sprite* seen = nullptr;
};

// Counted from the first pick-up, the second comes at 3 s, so the boost must end at 8 s and not at
// 5 s.
TEST_F(PowerUpTest, ASpeedUpTakenAgainRunsFiveSecondsFromTheSecond) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  p.GetSpeedUp();
  EXPECT_FLOAT_EQ(p._factorSpeed, 1.3f);
  h.StepSeconds(3.0f);
  p.GetSpeedUp();
  h.StepSeconds(4.9f);  // 7.9 s after the first: the first timer's end never came
  EXPECT_FLOAT_EQ(p._factorSpeed, 1.3f);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_SPEEDEND), 0);
  h.StepSeconds(0.1f + 2 * kFrame);
  EXPECT_FLOAT_EQ(p._factorSpeed, 1.0f);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_SPEEDSTART), 2);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_SPEEDEND), 1);
  // Waiting on to about 11 s catches a leftover timer that would play the end sound twice.
  h.StepSeconds(3.0f);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_SPEEDEND), 1);
}

// PlayerLive is 2 with a shield, and a second shield does not raise it to 3. The first hit spends
// the shield and hides the bubble, so the second hit finds nothing in the way.
TEST_F(PowerUpTest, TwoShieldsAbsorbOneHitAndTheNextKills) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  p.GetShield();
  p.GetShield();
  EXPECT_EQ(p.PlayerLive, 2);
  ASSERT_TRUE(p._ShieldObj);
  EXPECT_EQ(ShieldsOn(p), 1);  // the second shows the same bubble again
  EXPECT_TRUE(p._ShieldObj->activeSelf());
  EXPECT_EQ(p._ShieldObj->transform().localPosition(), Vector3(0.28f, -0.193f, 0));

  p.DeadInto({3, 0, 0}, 0.2f);
  EXPECT_FALSE(p.IsDead());
  EXPECT_FALSE(p._ShieldObj->activeSelf());
  p.DeadInto({3, 0, 0}, 0.2f);
  EXPECT_TRUE(p.IsDead());
}

TEST_F(PowerUpTest, AShieldOnABigFishGrowsWithIt) {
  PlayerController& p = MakeStage({.size = FishSize::Big});
  LandAndProtect();
  p.GetShield();
  ASSERT_TRUE(p._ShieldObj);
  // Kept at its authored world size when attached, then times the growth factor.
  const float world = std::fabs(p._ShieldObj->transform().lossyScale().x);
  EXPECT_NEAR(world, p.GetOffsetScale() * 1.0f, 1e-4f);
  EXPECT_GT(p.GetOffsetScale(), 2.0f);
}

// Edible reaches up to the player's own size: the Normal fish B is eaten, the Big one is not. Fish
// that will not be eaten are stopped too, even the one off screen, and must be let go at the end.
TEST_F(PowerUpTest, AFuryBitesEveryEdibleFishOnePerTenthAndSkipsTheBiggerOne) {
  PlayerController& p = MakeStage({.size = FishSize::Normal, .maximumExperience = 1000});
  LandAndProtect();
  Ref<Fish> eaten[] = {SeenFish("A", FishSize::Small, {3, 2, 0}), SeenFish("B", FishSize::Normal, {-4, -1, 0}),
                       SeenFish("C", FishSize::Small, {5, -3, 0})};
  Fish& big = SeenFish("Big", FishSize::Big, {-6, 3, 0});
  Fish& away = MakeFish("Away", FishSize::Small, {40, 0, 0});  // off screen
  h.Step();
  const int scoreBefore = manager->GetScore();
  const float expBefore = p._currentExperience;
  int bites = 0;
  p.EatFish.Add([&](FishSize) { ++bites; });

  const double started = h.engine().time().time;
  p.GetFurryBubble();
  // False while the fury runs, so its return to true serves below as the signal for the end.
  EXPECT_FALSE(p.ShouldUpdate());
  EXPECT_TRUE(big.IsStopMoving());
  EXPECT_TRUE(away.IsStopMoving());
  EXPECT_EQ(p.GetComponent<SpriteRenderer>()->color().a, 0.0f);

  // Mid-way: bites so far, but no experience until the end.
  h.StepSeconds(0.15f);
  EXPECT_GE(bites, 1);
  EXPECT_EQ(p._currentExperience, expBefore);

  ASSERT_TRUE(h.StepUntil([&] { return p.ShouldUpdate(); }, 2.0f));
  // Three fish at 0.1 s each plus a closing 0.11 s make 0.41 s; a bite at the big or the distant
  // fish would add another 0.1 s.
  EXPECT_NEAR(h.engine().time().time - started, 3 * 0.1 + 0.11, 3 * kFrame);
  EXPECT_EQ(bites, 3);
  // A Ref turns false once its object is destroyed, so a fish already removed and one still marked
  // dead both pass.
  for (Ref<Fish>& f : eaten) EXPECT_TRUE(!f || f->IsDead());  // gone at once
  EXPECT_FALSE(big.IsDead());
  EXPECT_FALSE(away.IsDead());
  EXPECT_FALSE(big.IsStopMoving());
  EXPECT_FALSE(away.IsStopMoving());
  EXPECT_GT(manager->GetScore(), scoreBefore);
  EXPECT_GT(p._currentExperience, expBefore);
  EXPECT_EQ(p.GetComponent<SpriteRenderer>()->color(), Color(0.9f, 0.8f, 0.7f, 1));
  EXPECT_TRUE(p.transform().Find("Mouth")->gameObject().activeSelf());
  EXPECT_EQ(SoundsNamed(AudiosName::SE_FURYEND), 1);
}

// Six fish would take 6 * 0.1 + 0.11 = 0.71 s, so a death at 0.15 s falls well inside the fury.
// Its normal end is then never reached, yet the big fish must be released, the colour restored and
// the copies removed.
TEST_F(PowerUpTest, AFuryCutShortByADeathFreesTheFishAndTheFishLooksItselfAgain) {
  PlayerController& p = MakeStage({.size = FishSize::Normal});
  LandAndProtect();
  for (int i = 0; i < 6; ++i) SeenFish("S" + std::to_string(i), FishSize::Small, {-6.0f + 2 * i, 2, 0});
  Fish& big = SeenFish("Big", FishSize::Big, {0, -3, 0});
  h.Step();
  p.GetFurryBubble();
  h.StepSeconds(0.15f);
  p.DeadInto({0, 0, 0}, 0.1f);
  h.StepSeconds(1.0f);  // the fish is gone from the stage: the fury ended with it
  EXPECT_FALSE(p.gameObject().activeSelf());
  EXPECT_FALSE(big.IsStopMoving());
  EXPECT_EQ(p.GetComponent<SpriteRenderer>()->color(), Color(0.9f, 0.8f, 0.7f, 1));
  for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>(true))  // no darting copy left behind
    EXPECT_EQ(r->gameObject().name().find("_Fury"), std::string::npos);
}

// The light: base radius 2, two light items 1 s apart.
TEST_F(PowerUpTest, TwoLightsOneSecondApartStepBackDownLevelByLevel) {
  PlayerController& p = MakeStage();
  GameObject& glow = h.Create("Light", &p.transform());
  Darkness& dark = glow.AddComponent<Darkness>();
  dark.radius = 2;
  LightController& light = glow.AddComponent<LightController>();
  light.PlayerLight = dark;
  h.Step();

  p.GetLight();
  h.StepSeconds(1.0f);
  p.GetLight();
  // Each level multiplies the radius by 1.5, so two items give 2 * 2.25 = 4.5. The light falls to
  // 3 between 6.4 and 7 s and to 2 between 9.4 and 10 s; the last row shows that it stays at the
  // base.
  const struct {
    float at;  // seconds after the first item
    float factor;
  } table[] = {{1.5f, 2.25f}, {6.4f, 2.25f}, {7.0f, 1.5f}, {9.4f, 1.5f}, {10.0f, 1.0f}, {15.0f, 1.0f}};
  float now = 1.0f;
  for (const auto& row : table) {
    // Lands one frame after the row's time, so that a change due just then has happened. Since now
    // includes that frame, the extra does not add up from row to row: the second row steps 6.4 -
    // 1.5 = 4.9 s.
    h.StepSeconds(row.at - now + kFrame);
    now = row.at + kFrame;
    EXPECT_NEAR(dark.radius, 2 * row.factor, 1e-3f) << "at " << row.at << " s";
    EXPECT_FLOAT_EQ(light.CurrentLightSize, dark.radius);
  }
  EXPECT_EQ(light.LightState, 0);
  EXPECT_FALSE(light.ShinkLightCour);
}

// Five items 0.6 s apart take 3 s, too short for the first step down. Uncapped, the factor would
// reach 1.5^5, about 7.59; the cap holds it at 1.5^3 = 3.375, a radius of 6.75.
TEST_F(PowerUpTest, TheLightStopsGrowingAtTheThirdLevel) {
  PlayerController& p = MakeStage();
  GameObject& glow = h.Create("Light", &p.transform());
  Darkness& dark = glow.AddComponent<Darkness>();
  dark.radius = 2;
  p.LightControl = glow.AddComponent<LightController>();
  p.LightControl->PlayerLight = dark;
  h.Step();
  for (int i = 0; i < 5; ++i) {
    p.GetLight();
    h.StepSeconds(0.6f);
  }
  EXPECT_EQ(p.LightControl->LightState, 3);
  EXPECT_NEAR(dark.radius, 2 * 3.375f, 1e-3f);
}

}  // namespace

namespace {

// Items on screen meet the power-ups that sweep the water: mines go off, star fish and pearls are
// eaten by the fury, other pickups stay where they are.
class PowerUpItemsTest : public PowerUpTest {
 protected:
  Item& SeenItem(const std::string& name, ItemType type, Vector3 at) {
    GameObject& go = h.Create(name);
    go.SetTag("Item");
    go.AddComponent<SpriteRenderer>().SetSprite(seen);
    Item& item = go.AddComponent<Item>();
    item._itemType = type;
    go.transform().SetPosition(at);
    return item;
  }
  // Explosions shown: the active copies of the (hidden) explosion template.
  int ExplosionsShown() const {
    // A prefix match also finds copies whose name adds something to the template's. A mine in
    // these tests must not have a name starting with "Boom", or it would be counted as an
    // explosion.
    int n = 0;
    for (SpriteRenderer* r : FindObjectsOfType<SpriteRenderer>())
      if (r->gameObject().name().rfind("Boom", 0) == 0 && !r->gameObject().IsDestroyed()) ++n;
    return n;
  }
};

TEST_F(PowerUpItemsTest, StunAllSetsOffEveryMineWithItsExplosionAndLeavesThePickups) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  GameObject& explosion = h.Create("Boom");
  explosion.AddComponent<SpriteRenderer>();
  explosion.SetActive(false);
  // Held as Ref so that they can still be asked after the mines are destroyed; a plain reference
  // would dangle.
  Ref<Item> mines[] = {SeenItem("MineA", ItemType::Boom, {3, 2, 0}), SeenItem("MineB", ItemType::Boom, {-3, -2, 0})};
  Ref<Item> shield = SeenItem("ShieldItem", ItemType::Shield, {2, -2, 0});
  h.Step();

  p.GetItemStunAll(nullptr, &explosion, false);
  h.Step();
  for (Ref<Item>& m : mines) EXPECT_FALSE(m) << "a mine outlived the stun";
  EXPECT_TRUE(shield);
  EXPECT_EQ(ExplosionsShown(), 2) << "one explosion per mine";
  // The sound is played once for the whole sweep, not once per mine.
  EXPECT_EQ(SoundsNamed(AudiosName::SE_MINE_EXPLODE), 1);
}

TEST_F(PowerUpItemsTest, AFuryEatsTheStarFishOnScreenWithoutTheTally) {
  PlayerController& p = MakeStage({.size = FishSize::Normal, .maximumExperience = 1000});
  LandAndProtect();
  SeenFish("A", FishSize::Small, {3, 2, 0});
  Ref<Item> star = SeenItem("Star", ItemType::StarFish, {-3, 1, 0});
  Ref<Item> speed = SeenItem("Speed", ItemType::SpeedUp, {-2, -2, 0});
  h.Step();
  int stars = 0;
  p.EataStarFish.Add([&] { ++stars; });

  const double started = h.engine().time().time;
  p.GetFurryBubble();
  ASSERT_TRUE(h.StepUntil([&] { return p.ShouldUpdate(); }, 2.0f));
  // Two bites give 0.31 s. The speed-up must not take a turn either; with it the fury would last
  // 0.41 s.
  EXPECT_NEAR(h.engine().time().time - started, 2 * 0.1 + 0.11, 3 * kFrame) << "one fish and one star fish";
  EXPECT_EQ(stars, 1);
  EXPECT_FALSE(star);
  EXPECT_TRUE(speed) << "a pickup that is no food stays";
}

}  // namespace
