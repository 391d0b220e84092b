/*
 * Drives the fish with simulated touches and the dash key, then compares its position with
 * distances worked out by hand. A swipe moves a lead point, DesiredPlayerPosition, ahead of the
 * fish, and the fish swims after it; a dash takes its direction from that point, or from the
 * facing when there is no input. A touch must begin and be stepped once before it moves, which
 * PressAtFish does for the swipe tests. Tests that run several cases tear the stage down after
 * each one. The last test applies similar drag steering to CustomFollow, a separate component.
 */
#include <algorithm>
#include <cmath>

#include "play/CustomFollow.h"
#include "play/PlayerTest.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

class PlayerSteeringTest : public PlayerStage {
 protected:
  // Presses at the fish and returns where the press was.
  Vector2 PressAtFish(const PlayerController& p) {
    // Finger travel is given in world units and turned into pixels at 75 to the unit, so touches
    // start from the fish's place on screen.
    const Vector2 at = Screen(p.transform().position());
    h.TouchBegin(0, at);
    h.Step();
    return at;
  }
};

// --- swipe ---------------------------------------------------------------------------------------

TEST_F(PlayerSteeringTest, SwipeLeadRunsSevenTimesTheFingerUpToThree) {
  // Pairs of finger travel and expected lead, in units: 0.2 gives 7 x 0.2 = 1.4, while 1.0 would
  // give 7 and is held to 3.
  const std::pair<float, float> cases[] = {{0.01f, 0.07f}, {0.2f, 1.4f}, {1.0f, 3.0f}};
  for (auto [travel, lead] : cases) {
    PlayerController& p = MakeStage();
    Land();
    // The press itself is stepped before the lead is read, so only the move that follows is
    // measured.
    const Vector2 at = PressAtFish(p);
    const Vector3 before = p.DesiredPlayerPosition;
    // Along the way the fish faces (left), so no turn pulls the lead in.
    h.TouchMove(0, at - Vector2{travel * kPixelsPerUnit, 0});
    h.Step();
    EXPECT_NEAR(before.x - p.DesiredPlayerPosition.x, lead, 1e-3f) << "finger travel " << travel;
    EXPECT_NEAR(p.DesiredPlayerPosition.y, before.y, 1e-4f);
    h.TouchEnd(0);
    h.Step();
    Destroy(manager->gameObject());
    Destroy(*GameObject::Find("StartPoint"));
    h.Step();
  }
}

TEST_F(PlayerSteeringTest, SwipeSwimsTowardTheLeadAtUpToNineUnitsASecond) {
  PlayerController& p = MakeStage();
  Land();
  const Vector2 at = PressAtFish(p);
  // After two moves the lead is well over 3 units away, so the swim is measured at its top speed.
  for (float travel : {1.0f, 2.0f}) {  // the lead runs 3 units further ahead each frame
    h.TouchMove(0, at - Vector2{travel * kPixelsPerUnit, 0});
    h.Step();
  }
  const float x0 = p.transform().position().x;
  h.Step();
  // 3 x 9 x 0.339 is about 9.15 units a second, or 0.15 units in one frame; a lead farther than 3
  // units adds no speed.
  EXPECT_NEAR(x0 - p.transform().position().x, 3 * 9 * 0.339f * kFrame, 1e-4f);
  EXPECT_TRUE(p._isTouchedBegan);
  h.TouchEnd(0);
  h.Step();
  EXPECT_FALSE(p._isTouchedBegan);
  // Letting go brings the lead back onto the fish, which leaves it nothing to swim toward.
  EXPECT_EQ(p.DesiredPlayerPosition, p.transform().position());
}

TEST_F(PlayerSteeringTest, ASmallReversalMovesTheLeadAndALargerOneTurnsTheFish) {
  // One reversal on each side of the turning threshold, which lies between 0.03 and 0.05 units of
  // finger travel.
  for (float reversal : {0.03f, 0.05f}) {
    PlayerController& p = MakeStage();
    Land();
    ASSERT_EQ(FacingSign(p), 1.0f);  // faces left
    const Vector2 at = PressAtFish(p);
    Vector2 finger = at;
    for (int i = 0; i < 3; ++i) {  // a long lead out to the left
      finger.x -= kPixelsPerUnit;
      h.TouchMove(0, finger);
      h.Step();
    }

    const Vector3 fish = p.transform().position();
    // Where the lead would be if the reversal only moved it: 0.03 units of finger shift it 0.21 to
    // the right, 0.05 shift it 0.35.
    const Vector3 grown = p.DesiredPlayerPosition + Vector3{7 * reversal, 0, 0};
    h.TouchMove(0, finger + Vector2{reversal * kPixelsPerUnit, 0});
    h.Step();
    if (reversal < 0.039f) {
      EXPECT_EQ(FacingSign(p), 1.0f);
      EXPECT_NEAR(p.DesiredPlayerPosition.x, grown.x, 1e-3f);
    } else {
      EXPECT_EQ(FacingSign(p), -1.0f);  // now faces right, the way the finger went
      EXPECT_EQ(State(p), "Turn_02");
      const Vector3 toLead = grown - fish;
      // A turn also pulls the lead in to half its distance from the fish, and to 6 units at most:
      // from 8 units away it comes to 4. The fish's position is the one from before the step.
      const Vector3 expected = fish + toLead.Normalized() * std::min(0.5f * toLead.Magnitude(), 6.0f);
      EXPECT_NEAR(p.DesiredPlayerPosition.x, expected.x, 1e-3f);
    }
    h.TouchEnd(0);
    h.Step();
    Destroy(manager->gameObject());
    Destroy(*GameObject::Find("StartPoint"));
    h.Step();
  }
}

TEST_F(PlayerSteeringTest, ATouchInTheTopOfTheScreenStartsNoSwipe) {
  PlayerController& p = MakeStage();
  Land();
  // 85% of the way up the 750 pixel screen. The move that follows is a full unit, enough for a 3
  // unit lead had the swipe begun.
  const Vector2 top{400, 0.85f * 750};
  h.TouchBegin(0, top);
  h.Step();
  h.TouchMove(0, top - Vector2{kPixelsPerUnit, 0});
  h.Step(3);
  EXPECT_FALSE(p._isTouchedBegan);
  EXPECT_EQ(p.transform().position(), Vector3(0, 0, 0));
  h.TouchEnd(0);
  h.Step();
}

TEST_F(PlayerSteeringTest, SteeringStaysInsideTheStageShrunkByHalfTheFish) {
  PlayerController& p = MakeStage();
  Land();
  // Half of this width is 1, so the fish's centre stops at x -9 instead of at the edge, -10.
  p.SizeOffset = {2, 1, 0};
  Vector2 finger = PressAtFish(p);
  // Each frame adds 0.7 to the lead, about 105 units in all, and 2.5 s give the fish ample time to
  // cover the 9 units to its limit.
  for (int frame = 0; frame < 150; ++frame) {  // the lead runs far past the left edge
    finger.x -= 0.1f * kPixelsPerUnit;
    h.TouchMove(0, finger);
    h.Step();
  }
  EXPECT_NEAR(p.transform().position().x, -10 + 1, 1e-4f);
  EXPECT_LT(p.DesiredPlayerPosition.x, -10.0f);  // the lead point itself is never clamped
  h.TouchEnd(0);
  h.Step();
}

// --- the dash --------------------------------------------------------------------------------------

struct DashCase {
  // The size sets the length of the dash: 5 units for Small and Monster, 5.5 for Normal and 6 for
  // Big. The factor's sign sets its direction, and the start point shows that the result is
  // limited in world space: 7 + 5 would be 12 but stops at 10.
  FishSize size;
  float factor;
  Vector3 startPoint;
  float expectedX;  // world x after the dash, from a fish facing right with no input
};

TEST_F(PlayerSteeringTest, DashWithoutInputGoesTheWayTheFishFaces) {
  const DashCase cases[] = {
      {FishSize::Small, 1, {0, 0, 0}, 5},   {FishSize::Normal, 1, {0, 0, 0}, 5.5f},
      {FishSize::Big, 1, {0, 0, 0}, 6},     {FishSize::Monster, 1, {0, 0, 0}, 5},
      {FishSize::Small, -1, {0, 0, 0}, -5},  // poison turns the dash around
      {FishSize::Small, 1, {7, 1, 0}, 10},   // stopped at the right edge, whatever the start point
  };
  for (const DashCase& c : cases) {
    PlayerController& p = MakeStage({.size = c.size, .startPoint = c.startPoint});
    Land();
    // A negative sign faces right, since the fish is drawn facing left at positive scale.
    p.FlipTheFish(-1);
    p._factorSpeed = c.factor;
    Trace::ClearRecorded();
    h.KeyPress(Key::Space);
    EXPECT_TRUE(p.IsDashing);
    EXPECT_EQ(SoundsNamed(AudiosName::SE_PLAYERDASH), 1);
    h.StepSeconds(0.39f);
    EXPECT_FALSE(p.IsDashing);
    EXPECT_NEAR(p.transform().position().x, c.expectedX, 1e-3f) << "size " << ToInt(c.size) << " factor " << c.factor;
    EXPECT_NEAR(p.transform().position().y, c.startPoint.y, 1e-3f);
    h.StepSeconds(0.6f);
    Destroy(manager->gameObject());
    Destroy(*GameObject::Find("StartPoint"));
    h.Step();
  }
}

TEST_F(PlayerSteeringTest, ABigFishDashingUpLeapsAndLandsAtTheSurfaceLine) {
  // Just under the surface (the top edge, y 5), so the dash would end far above it.
  PlayerController& p = MakeStage({.size = FishSize::Big, .dashOverWater = true, .startPoint = {0, 4, 0}});
  Land();
  p.SizeOffset = {1, 0.6f, 0};
  // With the lead straight above the fish, the dash goes up instead of the way it faces.
  p.DesiredPlayerPosition = p.transform().position() + Vector3{0, 3, 0};
  Trace::ClearRecorded();
  h.KeyPress(Key::Space);

  float highest = -100;
  // The leap and the fall back both count as dashing, so this loop runs until the fish has landed.
  // The splash must stay silent for the first 42 frames, 0.7 s, and sound once by the end.
  for (int frame = 0; p.IsDashing; ++frame) {
    highest = std::max(highest, p.transform().position().y);
    if (frame < 42) {
      EXPECT_EQ(SoundsNamed(AudiosName::SE_JUMPTOWATER), 0) << "frame " << frame;
    }
    h.Step();
  }
  EXPECT_GT(highest, 9.0f);  // out of the water
  // The fish is 0.6 high, so its centre comes to rest half of that below the surface, at 4.7.
  EXPECT_NEAR(p.transform().position().y, 5 - 0.3f, 1e-3f);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_JUMPTOWATER), 1);
  ASSERT_TRUE(p.ParticleWaterBubbleAfterDash);
  EXPECT_TRUE(p.ParticleWaterBubbleAfterDash->activeSelf());
  EXPECT_NEAR(p.ParticleWaterBubbleAfterDash->transform().position().y, 5 - 0.3f + 1, 1e-3f);

  h.StepSeconds(0.5f);
  // The bubble is switched off after its half second, not destroyed, so the pointer still holds.
  EXPECT_FALSE(p.ParticleWaterBubbleAfterDash->activeSelf());
}

// The same fish, place and direction as in the leap, with only ShouldDashOverWater left off: the
// rise ends at 4.7, with no splash and no bubble made.
TEST_F(PlayerSteeringTest, WithoutTheLeapAnUpwardDashStopsUnderTheSurface) {
  PlayerController& p = MakeStage({.size = FishSize::Big, .startPoint = {0, 4, 0}});
  Land();
  p.SizeOffset = {1, 0.6f, 0};
  p.DesiredPlayerPosition = p.transform().position() + Vector3{0, 3, 0};
  Trace::ClearRecorded();
  h.KeyPress(Key::Space);
  float highest = -100;
  while (p.IsDashing) {
    highest = std::max(highest, p.transform().position().y);
    h.Step();
  }
  EXPECT_LE(highest, 5 - 0.3f + 1e-4f);
  EXPECT_EQ(SoundsNamed(AudiosName::SE_JUMPTOWATER), 0);
  EXPECT_FALSE(p.ParticleWaterBubbleAfterDash);
}

// --- drag to move ----------------------------------------------------------------------------------

TEST_F(PlayerSteeringTest, CustomFollowGlidesAfterTheDragInsideTheStage) {
  // Only the stage and its bounds are needed here; the player in it is not used.
  MakeStage();
  GameObject& marker = h.Create("Marker");
  GameObject& go = h.Create("Follower");
  CustomFollow& follow = go.AddComponent<CustomFollow>();
  follow.target = marker.transform();
  h.Step();

  const Vector2 at = Screen({0, 0, 0});
  h.TouchBegin(0, at);
  h.Step();
  h.TouchMove(0, at + Vector2{kPixelsPerUnit, 0});
  h.Step();
  // One unit of finger moves the desired point 1.75 units. The marker jumps there in the same
  // frame, while the follower closes a twelfth of the gap, about 0.146.
  EXPECT_NEAR(follow.DesiredPlayerPosition.x, 1.75f, 1e-3f);
  EXPECT_NEAR(marker.transform().position().x, 1.75f, 1e-3f);
  EXPECT_NEAR(go.transform().position().x, 1.75f * 5 * kFrame, 1e-4f);  // a twelfth of the way

  h.TouchMove(0, at + Vector2{kPixelsPerUnit * 1.02f, 0});  // under 0.05 units: nothing
  h.Step();
  EXPECT_NEAR(follow.DesiredPlayerPosition.x, 1.75f, 1e-3f);

  h.TouchMove(0, at + Vector2{kPixelsPerUnit * 12, 0});
  h.Step();
  // Almost 11 more units of finger would carry the point far outside, so it is held 0.75 inside
  // the right edge; unlike the swipe's lead, this point is clamped itself.
  EXPECT_NEAR(follow.DesiredPlayerPosition.x, 10 - 0.75f, 1e-3f);
  h.TouchEnd(0);
  h.Step();
}

}  // namespace
