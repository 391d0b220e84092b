// Followers, lure seekers, the pelican, the mermaid and jellyfish on a small stage with a water
// surface at y 4.

#include <algorithm>
#include <cmath>

#include "creatures/FishFollow.h"
#include "creatures/FishSeekBait.h"
#include "creatures/FollowTarget.h"
#include "creatures/FishStage.h"
#include "creatures/Item.h"
#include "creatures/JellyFish.h"
#include "creatures/MermaidMove.h"
#include "creatures/PelicanController.h"
#include "creatures/SimpleFollow.h"
#include "platform/Log.h"

using namespace murkwell;
using namespace murkwell::fishtest;

namespace {

// SetUp puts the water marker at this height. It lies between the pelican's dive depth of 2 and
// its resting height of 6, so comparing y with it tells a dive from a flight.
constexpr float kSurface = 4;

class CreatureBehaviourTest : public FishStage {
 protected:
  // This replaces the base SetUp and doesn't call it, so it has to register its own sounds, build
  // its own manager and start the game itself. The order matters: clips and templates come before
  // the sound manager and the stage, the callback hands Waterlimit to the manager while it is
  // being built, and the recorded trace is cleared last so that sound counts start from zero.
  void SetUp() override {
    Random::Seed(77);
    for (const char* name : {"SE_InkSquirt", "SE_FishShrink", "SE_Eat_Normal", "SE_GetJellyFish"})
      assets.AddSilentWav(std::string("Audios/") + name, 0.2);
    // The mermaid tests depend on this template: _itemType 2 has to read back as ItemType::Pearl,
    // or Pearls() would stay at 0.
    assets.AddFile("templates/Prefaps/Pearl.json",
                   R"({"tag": "Item", "components": [{"type": "SpriteRenderer"}, {"type": "CircleCollider2D", "isTrigger": true,
                       "radius": 0.18}, {"type": "Item", "_itemType": 2}]})");
    // The jellyfish test recognises the stars on a stunned fish by this name.
    assets.AddFile("templates/Prefaps/ParticleStun.json", R"({"name": "ParticleStun"})");
    SoundManager::Instance();
    manager = &teststage::MakeStageManager(h, {}, [this](GameManager& gm) {
      GameObject& water = h.Create("Water");
      water.transform().SetPosition({0, kSurface, 0});
      teststage::SetRef(gm, "Waterlimit", &water.transform());
    });
    h.Step();
    manager->IsPlayingGame = true;
    Trace::ClearRecorded();
  }

  // A pelican resting at `at` with a pouch of radius 0.4 just ahead of it, diving to y 2.
  PelicanController& MakePelican(Vector3 at, Vector2 rest, float pass) {
    GameObject& go = h.Create("Pelican");
    // The object stays off until the pouch, limits and timings are filled in, so that nothing on
    // it wakes with half of its references.
    go.SetActive(false);
    go.SetTag("Fish");
    go.transform().SetPosition(at);
    go.AddComponent<SpriteRenderer>();
    go.AddComponent<Animator>().SetController(FishStates());
    go.AddComponent<FishAnimator>();
    Fish& body = go.AddComponent<Fish>();
    body._fishSize = FishSize::Big;
    GameObject& pouchObject = h.Create("Pouch", &go.transform());
    pouchObject.transform().SetLocalPosition({0.5f, 0, 0});
    pouchObject.AddComponent<CircleCollider2D>().radius = 0.4f;
    FishEatArea& pouch = pouchObject.AddComponent<FishEatArea>();
    pouch._fish = body;
    PelicanController& pelican = go.AddComponent<PelicanController>();
    pelican.EatArea = pouch;
    // At the bottom of a dive the pouch hangs 0.5 below the body. With the body at y 2 that puts
    // it at 1.5, which is where the dive test places the player.
    pelican.SuckEatPos = {0.5f, -0.5f, 0};
    // The lower value is the depth of a dive and the upper one the height it returns to.
    pelican.LimitVertical = {2, 6};
    // The rest is a range in seconds, shortest and longest; a pass has one fixed length.
    pelican.TimeSpawnPelican = rest;
    pelican.DurationMove = pass;
    go.SetActive(true);
    return pelican;
  }

  // Steps until the pelican starts a dive (or gives up after `seconds`).
  bool UntilDive(PelicanController& pelican, float seconds) {
    // It returns in the very frame in which the dive is first seen, so callers can time the dive's
    // phases from that moment.
    for (float t = 0; t < seconds; t += 1.0f / 60) {
      h.Step();
      if (pelican.IsDiving()) return true;
    }
    return false;
  }

  static int Pearls() {
    int n = 0;
    for (Item* item : FindObjectsOfType<Item>())
      if (item->TypeOfItem() == ItemType::Pearl) ++n;
    return n;
  }
};

}  // namespace

// --- followers -----------------------------------------------------------------------------------

TEST_F(CreatureBehaviourTest, ATrailerKeepsNearItsLeaderFacesItsWayAndSwimsOnAloneWhenItDies) {
  // A top speed of 6 gives a cruise of at least 1.5, and a fish covers 0.15 of its velocity. Even
  // the slowest leader therefore swims 0.15 * 1.5 * 6 = 1.35 units in the six seconds below,
  // enough for the check that it moved more than 1.
  Fish& leader = MakeFish("leader", {FishSize::Normal, {0, 0, 0}, {6, 0}, {100, 100}});
  leader.SetupForFish();
  Fish& trailer = MakeFish("trailer", {FishSize::Small, {-1.5f, -0.5f, 0}, {4, 1}, {100, 100}});
  trailer.ShouldFollow = true;
  FishFollow& follow = trailer.gameObject().AddComponent<FishFollow>();
  follow.SetTargetFish(leader);
  h.Step();
  EXPECT_EQ(trailer.DirectionMove(), leader.DirectionMove()) << "it takes the leader's velocity at once";

  Seconds(6);
  const Vector3 gap = leader.transform().position() - trailer.transform().position();
  EXPECT_LT(std::fabs(gap.x), 1.5f * 1.5f + 0.6f) << "it stays within its drifting place";
  EXPECT_GT(Vector3::Distance(leader.transform().position(), {0, 0, 0}), 1.0f) << "the leader swam";
  EXPECT_EQ(FacingSign(trailer), FacingSign(leader));

  // The death is announced at once, but the body goes on shrinking for 0.12 s. One frame later the
  // leader object still exists, so the trailer has to react to the death itself and not to the
  // object's removal.
  leader.DeadByAnotherFish(leader.transform().position(), 0.12f);
  h.Step();
  EXPECT_FALSE(trailer.ShouldFollow) << "with its leader gone it wanders by itself";
  const Vector3 before = trailer.transform().position();
  Seconds(1);
  EXPECT_GT(Vector3::Distance(trailer.transform().position(), before), 0.1f);
}

// Half a second is about 30 frames. Finding two matching lines in all, for two components, shows
// that the missing target is not reported again on every frame.
TEST_F(CreatureBehaviourTest, AFollowerWithoutATargetStaysPutAndSaysSoOnce) {
  Fish& fish = MakeFish("lost", {FishSize::Small, {2, 1, 0}, {0, 0}, {100, 100}});
  fish.ShouldFollow = true;
  fish.gameObject().AddComponent<FishFollow>();
  GameObject& rider = h.Create("rider");
  rider.AddComponent<SimpleFollow>();
  Seconds(0.5f);
  EXPECT_FALSE(fish.ShouldFollow);
  int said = 0;
  for (const LogLine& line : h.log.lines)
    said += line.text.find("FishFollow on 'lost'") != std::string::npos || line.text.find("SimpleFollow on 'rider'") != std::string::npos;
  EXPECT_EQ(said, 2);
}

TEST_F(CreatureBehaviourTest, RidersKeepTheirOffsetTheAccessorySittingHigherOnABiggerTarget) {
  GameObject& target = h.Create("target");
  target.transform().SetLocalScale({1, 2, 1});
  GameObject& bubble = h.Create("bubble");
  // Built while switched off, the bubble already has its place and its target when it wakes, so
  // its offset is measured as (0, 1, 0).
  bubble.SetActive(false);
  bubble.transform().SetPosition({0, 1, 0});
  bubble.AddComponent<FollowTarget>().SetTarget(target.transform());
  bubble.SetActive(true);
  GameObject& late = h.Create("late");
  late.transform().SetPosition({1, 0, 0});
  FollowTarget& lateFollow = late.AddComponent<FollowTarget>();
  // This step lets the late rider start with no target, so that its offset of (1, 0, 0) can only
  // come from the SetTarget call that follows.
  h.Step();
  lateFollow.SetTarget(target.transform());  // no target when it was made: measured now
  GameObject& rigid = h.Create("rigid");
  rigid.SetActive(false);
  rigid.transform().SetPosition({-1, 0, 0});
  rigid.AddComponent<SimpleFollow>()._targetFollow = target.transform();
  rigid.SetActive(true);

  target.transform().SetPosition({5, 3, 0});
  h.Step();
  // The target's y scale is 2, one above 1, so the lift is 0.2 * (2 - 1): target y 3, offset 1 and
  // lift 0.2 make 4.2.
  EXPECT_NEAR(bubble.transform().position().y, 3 + 1 + 0.2f, 1e-4f) << "0.2 higher per unit of y scale above 1";
  EXPECT_NEAR(late.transform().position().x, 6, 1e-4f);
  EXPECT_NEAR(rigid.transform().position().x, 4, 1e-4f);
  // SimpleFollow has no such lift: with an offset of 0 in y it sits exactly at the target's 3,
  // although the target is scaled.
  EXPECT_NEAR(rigid.transform().position().y, 3, 1e-4f);
}

// --- lure seekers --------------------------------------------------------------------------------

TEST_F(CreatureBehaviourTest, ASeekerSwimsToTheLureAndWandersAgainWhenTheLureIsGone) {
  Fish& big = MakeFish("big", {FishSize::Big, {-4, 0, 0}, {4, 1}, {100, 100}});
  big.SetupForFish();
  // It starts out facing left, away from the lure at x 4, so the facing check below needs a real
  // turn.
  big.FlipTheFish(-1);
  GameObject& lure = h.Create("lure");
  lure.transform().SetPosition({4, 2, 0});
  FishSeekBait& seek = big.gameObject().AddComponent<FishSeekBait>();
  seek.SetTarget(&lure.transform(), &big);
  // The fish's own swimming is held while the seeker moves it. Somebody has to release it again,
  // which the check after the lure's removal covers.
  big.SetIsStopMoving(true);

  const float before = Vector3::Distance(big.transform().position(), lure.transform().position());
  Seconds(2);
  // The gap starts at about 8.2 units. Ordinary swimming at the full velocity (4, 1) would cover
  // only some 1.2 units in two seconds, so closing more than 3 takes the seeker's own movement.
  EXPECT_LT(Vector3::Distance(big.transform().position(), lure.transform().position()), before - 3);
  EXPECT_EQ(FacingSign(big), 1.0f) << "it turned to face the lure";
  EXPECT_GT(seek.Velocity.Magnitude(), 0);
  EXPECT_LE(seek.Velocity.Magnitude(), seek.MaxVeloctiy + 1e-3f);

  Destroy(lure);
  h.Step(2);
  EXPECT_FALSE(big.IsStopMoving()) << "a lost lure lets the fish go rather than freezing it";
  const Vector3 at = big.transform().position();
  Seconds(1);
  // With a top speed of 4 the slowest cruise is 1, or 0.15 units in a second, which still clears
  // the 0.1 asked for.
  EXPECT_GT(Vector3::Distance(big.transform().position(), at), 0.1f);
}

// --- the pelican ---------------------------------------------------------------------------------

TEST_F(CreatureBehaviourTest, APelicanCrossesToTheMirrorOfItsRestAfterItsRest) {
  PelicanController& pelican = MakePelican({-6, 6, 0}, {4, 8}, 6);
  Seconds(3.9f);
  EXPECT_FLOAT_EQ(pelican.transform().position().x, -6) << "no pass before the shortest rest";
  // The first 3.9 s stay below the shortest rest of 4. By 3.9 + 4.2 = 8.1 s even the longest rest
  // of 8 is over, and the 6 s pass is added on top.
  Seconds(4.2f + 6);
  EXPECT_NEAR(pelican.transform().position().x, 6, 1e-3f) << "the first pass ends on the other side";
  EXPECT_GT(pelican.transform().localScale().x, 0) << "facing the way it flew";
}

TEST_F(CreatureBehaviourTest, APelicansDiveSwallowsASmallPlayerUnderItAndMissesOneAway) {
  struct Case {
    const char* name;
    bool underPouch;
    bool eaten;
  } cases[] = {{"hit", true, true}, {"miss", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A pass without a dive takes 2 s and the rest at most 0.2 s, so the 30 s allowed below hold
    // about 13 tries at a dive.
    PelicanController& pelican = MakePelican({-6, 6, 0}, {0.1f, 0.2f}, 2);
    // The player waits far below and to the right of the crossing, where neither case can touch it
    // before the test decides its place.
    PlayerController& player = MakePlayer(FishSize::Small, {8, -4, 0});
    ASSERT_TRUE(UntilDive(pelican, 30)) << "about half of the passes dive";
    // Where the pouch will be at the bottom of the dive.
    Vector3 bottom = pelican.EatArea->transform().position();
    // The x is taken from the pouch as the dive begins. Pouch and player have radii 0.4 and 0.3,
    // so they still overlap if the centres end up less than 0.7 apart.
    bottom.y = 2 - 0.5f;
    if (c.underPouch) player.transform().SetPosition(bottom);
    // The phases of a dive are shares of the 2 s pass: 0.05 * 2 = 0.1 s to get down, and 0.1 s to
    // spare for the contact.
    Seconds(0.05f * 2 + 0.1f);
    EXPECT_LT(pelican.transform().position().y, kSurface) << "it dives under the surface";
    EXPECT_EQ(player.IsDead(), c.eaten);

    // Another 0.5 + 0.1 + 0.1 = 0.7 s carries it past the end of the dive.
    Seconds(0.25f * 2 + 0.05f * 2 + 0.1f);
    EXPECT_FALSE(pelican.IsDiving());
    EXPECT_NEAR(pelican.transform().position().y, 6, 1e-3f) << "back up at its resting height";
    EXPECT_EQ(pelican.EatArea->transform().localPosition(), (Vector3{0.5f, 0, 0})) << "the pouch at rest again";
    Destroy(pelican.gameObject());
    Destroy(player.gameObject());
    // Destroyed objects go when the frame runs, so this keeps the first case's pelican and player
    // out of the second.
    h.Step();
  }
}

TEST_F(CreatureBehaviourTest, APelicanOnAStageWithoutASurfaceNeverFlies) {
  // The surface has to be gone before the pelican is made, so that it finds none from its first
  // moment.
  manager->Waterlimit.reset();
  PelicanController& pelican = MakePelican({-6, 6, 0}, {0.1f, 0.2f}, 1);
  Seconds(3);
  EXPECT_FLOAT_EQ(pelican.transform().position().x, -6);
  bool said = false;
  for (const LogLine& line : h.log.lines) said |= line.level == LogLevel::Error && line.text.find("no water surface") != std::string::npos;
  EXPECT_TRUE(said);
}

// --- the mermaid ---------------------------------------------------------------------------------

TEST_F(CreatureBehaviourTest, TheMermaidDropsAtMostHerPearlsThenOpensTheClearLayout) {
  int layouts = 0;
  manager->GameClearShown.Add([&layouts] { ++layouts; });
  GameObject& go = h.Create("Mermaid");
  go.SetActive(false);
  go.transform().SetPosition({-8, 3, 0});
  MermaidMove& mermaid = go.AddComponent<MermaidMove>();
  // She has 48 units to cover at speed 4, hence the arrival at 12 s.
  mermaid._toPosition = {40, 3, 0};
  mermaid._moveSpeed = {4, 0, 0};
  mermaid._durationSpawnPearl = 0.25f;
  go.SetActive(true);

  // The first pearl after (40 - (-8)) / 10 = 4.8 s, then one every 0.25 s: all ten by 7.05 s.
  Seconds(4.7f);
  EXPECT_EQ(Pearls(), 0);
  Seconds(0.2f);
  EXPECT_EQ(Pearls(), 1);
  // At 9.9 s an uncapped mermaid would have dropped 21 pearls, one at 4.8 s and 20 more at
  // intervals of 0.25 s. Ten shows that the cap holds while she is still swimming.
  Seconds(5);
  EXPECT_EQ(Pearls(), 10) << "however long she swims";
  EXPECT_EQ(layouts, 0);

  // She reaches x 40 at 12 s; the layout 1.5 s later.
  Seconds(12 - 9.9f + 1.4f);
  // The clock stands at 13.4 s, just short of 12 + 1.5 = 13.5; the next 0.2 s cross it.
  EXPECT_EQ(layouts, 0);
  Seconds(0.2f);
  EXPECT_EQ(layouts, 1);
  EXPECT_FALSE(manager->IsPlayingGame);
  // Three more seconds make sure the layout isn't opened a second time and no late pearl follows.
  Seconds(3);
  EXPECT_EQ(layouts, 1);
  EXPECT_EQ(Pearls(), 10);
}

TEST_F(CreatureBehaviourTest, AMermaidPearlPopsInAndSinks) {
  GameObject& go = h.Create("Mermaid");
  go.SetActive(false);
  go.transform().SetPosition({0, 3, 0});
  MermaidMove& mermaid = go.AddComponent<MermaidMove>();
  mermaid._toPosition = {0, 3, 0};  // arrived at once: the first pearl comes at once too
  go.SetActive(true);
  h.Step(2);
  Item* pearl = nullptr;
  for (Item* item : FindObjectsOfType<Item>()) pearl = item;
  ASSERT_NE(pearl, nullptr);
  EXPECT_NE(pearl->transform().parent(), &go.transform()) << "dropped beside her, not carried along";
  Seconds(2.1f);
  // The pearl ends 3 units to the right of and 10 below the point where it was dropped, at (3,
  // -7), and has grown to full scale.
  EXPECT_NEAR(pearl->transform().position().x, 3, 1e-3f);
  EXPECT_NEAR(pearl->transform().position().y, 3 - 10, 1e-3f);
  EXPECT_NEAR(pearl->transform().localScale().x, 1, 1e-3f);
}

// --- jellyfish -----------------------------------------------------------------------------------

TEST_F(CreatureBehaviourTest, AJellyfishStingsThePlayerAndStunsAFishEachTimeItTouches) {
  GameObject& go = h.Create("Jelly");
  go.AddComponent<CircleCollider2D>().radius = 0.4f;
  go.AddComponent<JellyFish>();
  Fish& fish = MakeFish("fish", {FishSize::Normal, {5, 0, 0}, {0, 0}, {100, 100}});
  fish.SetupForFish();
  PlayerController& player = MakePlayer(FishSize::Small, {-5, 0, 0});

  // A fish touches it, leaves, and touches it again 3 s into its stun: a second stun with its
  // own stars and its own wake-up; the first wake-up to come (4 s after the first touch) ends it.
  fish.transform().SetPosition({0, 0, 0});
  h.Step(2);
  EXPECT_TRUE(fish.IsStun());
  fish.transform().SetPosition({5, 0, 0});
  Seconds(3);
  fish.transform().SetPosition({0, 0, 0});
  h.Step(2);
  fish.transform().SetPosition({5, 0, 0});
  Seconds(0.8f);
  // About 3.87 s have passed since the first touch, so its stun still holds; 0.3 s more take the
  // clock past 4.
  EXPECT_TRUE(fish.IsStun());
  Seconds(0.3f);
  EXPECT_FALSE(fish.IsStun());
  // The second stun's own wake-up falls in this stretch, at about 7 s. It must find the fish awake
  // and leave it so.
  Seconds(4);
  EXPECT_FALSE(fish.IsStun());
  int stars = 0;
  for (int i = 0; i < fish.transform().childCount(); ++i)
    stars += fish.transform().GetChild(i).gameObject().name() == "ParticleStun";
  // One set per touch: the second stun adds its own stars although the fish was already stunned.
  EXPECT_EQ(stars, 2);

  // The player is stung: the mouth is off while it drifts, with the sound.
  player.transform().SetPosition({0, 0, 0});
  h.Step(2);
  EXPECT_TRUE(player.IsStun);
  // The count starts in SetUp, so a single sound also shows that the fish's two touches didn't
  // play it.
  EXPECT_EQ(SoundsNamed("SE_GetJellyFish"), 1);
  EXPECT_TRUE(go.activeSelf()) << "a jellyfish is not used up";
}

TEST_F(CreatureBehaviourTest, AJellyfishRisesItsDistanceAndIsGone) {
  GameObject& go = h.Create("Jelly");
  go.transform().SetPosition({0, -4, 0});
  go.AddComponent<JellyFish>().MoveToTopWithDuration(2, 2, 6);
  // The Ref turns empty once the object is destroyed, while the plain reference may only be used
  // as long as the jellyfish lives.
  Ref<GameObject> jelly = go;
  Seconds(1);
  EXPECT_GT(go.transform().position().y, -4);
  Seconds(1.2f);
  EXPECT_FALSE(jelly);
}
