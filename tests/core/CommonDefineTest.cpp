/*
 * Checks the saved settings and screen factors behind CommonDefine, then the helpers that edit a
 * Transform. Each settings test puts a TempStore in place first, and CommonDefine's static calls
 * read and write through it, so a value can be checked by its getter or by its raw key. The screen
 * size is shared static state, so the test that changes it puts the reference size back at the
 * end.
 */
#include <gtest/gtest.h>

#include "core/CommonDefine.h"
#include "core/TransformExtension.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/testing/Harness.h"
#include "platform/testing/TempStore.h"

using namespace murkwell;

TEST(CommonDefine, AFreshInstallReadsTheDefaults) {
  TempStore temp;
  EXPECT_EQ(CommonDefine::GetCurrentStage(), 1);
  EXPECT_EQ(CommonDefine::GetUnlockedStage(), 1);
  EXPECT_EQ(CommonDefine::GetUnlockStageAttackMode(), 1);
  EXPECT_EQ(CommonDefine::GetFoodBank(), 0);
  EXPECT_TRUE(CommonDefine::ShouldRecommendRate());
  EXPECT_TRUE(CommonDefine::IsVibrate());
  EXPECT_EQ(CommonDefine::Control(), ControlType::Swipe);
  EXPECT_EQ(CommonDefine::GetJoyStickSpeed(), JoystickSpeed::Slow);
  EXPECT_FALSE(CommonDefine::IsUnlockAttackMode());
  EXPECT_EQ(CommonDefine::PlayCount(), 0);
  // Has to come after the getters: a GetCurrentStage that saved its default of 1 would have left
  // this key behind by now.
  EXPECT_FALSE(temp.store().HasKey("Current_Stage")) << "reading writes nothing";
}

TEST(CommonDefine, ValuesLiveInTheStoreUnderTheirKeys) {
  TempStore temp;
  CommonDefine::SetCurrentStage(7);
  CommonDefine::SetUnlockedStage(61);
  CommonDefine::SetShouldRecommendRate(false);
  temp.store().SetInt("IsVibrate", 2);
  temp.store().Save();
  temp.Reopen();
  EXPECT_EQ(temp.store().GetInt("Current_Stage"), 7);
  EXPECT_EQ(CommonDefine::GetUnlockedStage(), 61);
  // The fallback of -1 keeps a stored false, which is 0, apart from a key that was never written.
  EXPECT_EQ(temp.store().GetInt("Should_Rate_Us", -1), 0);
  EXPECT_TRUE(CommonDefine::IsVibrate()) << "any non-zero value is true";
}

TEST(CommonDefine, UpdateControlIsRaisedAfterTheValueIsStored) {
  TempStore temp;
  int seenStored = -1;
  ControlType seen = ControlType::Swipe;
  int owner;
  CommonDefine::UpdateControl().Add(
      [&](ControlType type) {
        seen = type;
        // Reads the store from inside the handler: were the event raised before the write, this
        // would see -1 instead of 0.
        seenStored = temp.store().GetInt("current_control_type", -1);
      },
      &owner);
  CommonDefine::SetControlType(ControlType::JoySticks);
  // The handler holds references to this test's locals, so it must come off before they go out of
  // scope. The address of owner is what identifies it.
  CommonDefine::UpdateControl().RemoveOwner(&owner);
  EXPECT_EQ(seen, ControlType::JoySticks);
  EXPECT_EQ(seenStored, 0);
  CommonDefine::UpdateJoystickSpeed()(JoystickSpeed::Fast);  // the do-nothing handler makes this safe
}

TEST(CommonDefine, UnlockAttackModeReadIsLogged) {
  TempStore temp;
  LogCapture log;
  CommonDefine::SetIsUnlockAttackMode(true);
  EXPECT_TRUE(CommonDefine::IsUnlockAttackMode());
  EXPECT_TRUE(log.Contains("Zentrik_UnlockAttack True", LogLevel::Info));
}

TEST(CommonDefine, ScreenFactors) {
  struct Case {
    int w, h;
    float device, landscape;
    bool iphoneX;
  };
  // The device factor is height / (width * 1.7786666), and the landscape factor swaps the two
  // sides. For 1334x750 the latter is 1334 / (750 * 1.7786666), which comes to 1; for 2436x1125 it
  // is about 1.217, so it is not capped at 1.
  const Case cases[] = {
      {1080, 1920, 1920.0f / (1080.0f * 1.7786666f), 1080.0f / (1920.0f * 1.7786666f), false},
      {2436, 1125, 1125.0f / (2436.0f * 1.7786666f), 2436.0f / (1125.0f * 1.7786666f), true},
      {1334, 750, 750.0f / (1334.0f * 1.7786666f), 1.0f, false},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    EXPECT_FLOAT_EQ(CommonDefine::GetDeviceScale(), c.device) << c.w << "x" << c.h;
    EXPECT_NEAR(CommonDefine::GetLandscapeDeviceScale(), c.landscape, 1e-5) << c.w << "x" << c.h;
    EXPECT_EQ(CommonDefine::IsIPhoneX(), c.iphoneX) << c.w << "x" << c.h;
  }
  // The loop leaves the screen at 1334x750, so this reads 750 / 2372.7, about 0.316.
  EXPECT_LT(CommonDefine::GetDeviceScale(), 1.0f);
  EXPECT_NEAR(2436.0f / (1125.0f * 1.7786666f), 1.2174f, 1e-3);
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
}

TEST(TransformExtension, AxisSettersKeepTheOtherAxes) {
  Harness h;
  auto& parent = h.Create("parent");
  parent.transform().SetPosition({10, 0, 0});
  auto& go = h.Create("child", &parent.transform());
  Transform& t = go.transform();
  TransformExtension::SetLocalPosition(t, {1, 2, 3});
  TransformExtension::SetPositionX(t, 4);
  // SetPositionX takes a world coordinate: x 4 under a parent at x 10 is local -6.
  EXPECT_EQ(t.localPosition(), (Vector3{-6, 2, 3}));
  TransformExtension::AddLoacalPositionY(t, 0.5f);
  TransformExtension::AddLoacalScale(t, {1, 1, 1});
  TransformExtension::SetLocalScaleZ(t, 5);
  EXPECT_EQ(t.localPosition().y, 2.5f);
  EXPECT_EQ(t.localScale(), (Vector3{2, 2, 5}));
  TransformExtension::SetLocalEulerAngles(t, {0, 180, 10});
  TransformExtension::AddLoacalEulerAngleZ(t, 20);
  EXPECT_NEAR(t.localEulerAngles().y, 180, 1e-4);
  EXPECT_NEAR(t.localEulerAngles().z, 30, 1e-4);
}

TEST(TransformExtension, LookAt2DFacesTheTargetByItsForwardAxis) {
  Harness h;
  Transform& t = h.Create().transform();
  t.SetPosition({1, 1, 0});
  EXPECT_EQ(TransformExtension::GetForwardDiffPoint(Vector3::Up()), 90.0f);
  EXPECT_EQ(TransformExtension::GetForwardDiffPoint(Vector3::Right()), 0.0f);
  // The angle is the direction to the target less the forward axis's own angle. The target lies
  // straight up, at 90 degrees, so Right gives 90 - 0 = 90 and Up, below, gives 90 - 90 = 0.
  TransformExtension::LookAt2D(t, {1, 3, 0}, Vector3::Right());
  EXPECT_NEAR(t.eulerAngles().z, 90, 1e-3);
  TransformExtension::LookAt2D(t, {1, 3, 0}, Vector3::Up());
  EXPECT_NEAR(t.eulerAngles().z, 0, 1e-3);
  TransformExtension::LookAt2D(t, {0, 1, 0}, Vector3::Right());
  EXPECT_NEAR(t.eulerAngles().z, 180, 1e-3);
  h.Create("a", &t);
  EXPECT_EQ(TransformExtension::GetChildren(t.gameObject()).size(), 1u);
}

TEST(CommonDefine, FunFactsKeepTheirRepeats) {
  const auto& facts = CommonDefine::FunfactTexts();
  ASSERT_EQ(facts.size(), 102u);
  EXPECT_EQ(facts[20], facts[1]);
}
