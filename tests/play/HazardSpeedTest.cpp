// The speed effects share one factor: the last start wins and the first end restores full speed.

#include "play/PlayerTest.h"

using namespace murkwell;
using namespace murkwell::playertest;

namespace {

class HazardSpeedTest : public PlayerStage {
 protected:
  void SetUp() override {
    PlayerStage::SetUp();
    assets.AddFile("templates/Prefaps/ParticleInk.json", R"({"name": "ParticleInk"})");
  }
};

TEST_F(HazardSpeedTest, InkDuringASpeedUpSlowsAndTheSpeedUpsEndRestoresFullSpeed) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  p.GetSpeedUp();
  h.StepSeconds(3.0f);
  p.GetCutterFishInk();
  ASSERT_TRUE(p.InkObj);
  const struct {
    float after;  // seconds after the speed-up
    float factor;
    bool cloud;
  } table[] = {{3.1f, 0.5f, true}, {4.9f, 0.5f, true}, {5.1f, 1.0f, true}, {6.8f, 1.0f, true}, {7.0f, 1.0f, false}};
  float now = 3.0f;
  for (const auto& row : table) {
    h.StepSeconds(row.after - now);
    now = row.after;
    EXPECT_FLOAT_EQ(p._factorSpeed, row.factor) << row.after << " s";
    EXPECT_EQ(p.InkObj->activeSelf(), row.cloud) << row.after << " s";
  }
}

TEST_F(HazardSpeedTest, ASpeedUpDuringPoisonUndoesTheReversalAndItsEndDoesNotBringItBack) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  p.GetPoision();
  EXPECT_FLOAT_EQ(p._factorSpeed, -1.0f);
  h.StepSeconds(1.0f);
  p.GetSpeedUp();  // the last start wins
  EXPECT_FLOAT_EQ(p._factorSpeed, 1.3f);
  h.StepSeconds(3.1f);  // the poison's end comes first and restores 1
  EXPECT_FLOAT_EQ(p._factorSpeed, 1.0f);
  EXPECT_EQ(p.GetComponent<SpriteRenderer>()->color(), Color(0.9f, 0.8f, 0.7f, 1));
  h.StepSeconds(2.0f);
  EXPECT_FLOAT_EQ(p._factorSpeed, 1.0f);
}

TEST_F(HazardSpeedTest, ASecondInkCloudRestartsItsTimer) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  p.GetCutterFishInk();
  h.StepSeconds(2.0f);
  p.GetCutterFishInk();
  h.StepSeconds(3.8f);  // 5.8 s after the first
  EXPECT_FLOAT_EQ(p._factorSpeed, 0.5f);
  EXPECT_TRUE(p.InkObj->activeSelf());
  h.StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(p._factorSpeed, 1.0f);
  EXPECT_FALSE(p.InkObj->activeSelf());
  EXPECT_EQ(SoundsNamed(AudiosName::SE_INKCLOUD), 2);
}

TEST_F(HazardSpeedTest, AStingCutShortByADeathLeavesTheMouthWorkingAfterTheRevive) {
  PlayerController& p = MakeStage();
  LandAndProtect();
  p.GetJellyFishStun();
  EXPECT_TRUE(p.IsStun);
  p.DeadInto({0, 0, 0}, 0.1f);  // the drift dies with the fish
  h.StepSeconds(1.0f);
  p.Revive();
  h.StepSeconds(2.0f + 2 * kFrame);  // the drop-in again
  EXPECT_FALSE(p.IsStun);
  EXPECT_TRUE(p.ShouldUpdate());
}

}  // namespace
