/*
 * Checks how layout components answer the shape of the screen. A test sets the static Screen size,
 * builds objects in a Harness, steps frames, then reads the transform, the anchor offset or the
 * active flag. IphoneXSupport is expected to adjust once, ShrinkToScreenWidth to follow each new
 * size. The size is shared by the whole process, so each test puts the reference size back when it
 * ends.
 */
#include <gtest/gtest.h>

#include "device/HideOnSpecificPlatform.h"
#include "device/IphoneXSupport.h"
#include "device/ShrinkToScreenWidth.h"
#include "platform/Screen.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Anchor.h"

using namespace murkwell;

namespace {

struct ShapeCase {
  int width, height;
  IphoneXSupport::SupportType type;
  Vector3 startPosition, startScale;
  Vector3 position, scale;  // after the start
};

class ScreenShapeTest : public ::testing::TestWithParam<ShapeCase> {
 protected:
  void TearDown() override { Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight); }
};

// The factor is the screen's aspect over the reference aspect, 1334 / 750 = 1.7787, so the
// reference screen gives 1. Here 2436 / 1125 = 2.1653, and 2.1653 / 1.7787 = 1.2174.
constexpr float kWide = 2436.0f / (1125.0f * 1.7786666f);   // about 1.2174
// Height over width this time, divided by the same aspect: 0.4618 / 1.7787 = 0.2596. A start y of
// 2 with factor 2 then ends at 2 * 2 * 0.2596 = 1.0386.
constexpr float kWideD = 1125.0f / (2436.0f * 1.7786666f);  // device factor on that screen
constexpr float kPad = 2048.0f / (1536.0f * 1.7786666f);    // about 0.75
using T = IphoneXSupport::SupportType;

const ShapeCase kCases[] = {
    // The reference screen changes nothing.
    {1334, 750, T::SetScaleBigger, {1, 2, 0}, {1, 1, 1}, {1, 2, 0}, {1, 1, 1}},
    {1334, 750, T::ScaleDowniPad, {1, 2, 0}, {1, 1, 1}, {1, 2, 0}, {1, 1, 1}},
    // A long phone.
    {2436, 1125, T::SetScaleBigger, {1, 2, 0}, {1, 1, 1}, {1, 2, 0}, {kWide, kWide, kWide}},
    {2436, 1125, T::SetScaleYBigger, {1, 2, 0}, {1, 2, 1}, {1, 2, 0}, {1, 2 * kWide, 1}},
    {2436, 1125, T::RaiseUpPositionY, {1, 2, 0}, {1, 1, 1}, {1, 2 * 2 * kWideD, 0}, {1, 1, 1}},
    {2436, 1125, T::ScaleDowniPad, {1, 2, 0}, {1, 1, 1}, {1, 2, 0}, {1, 1, 1}},
    // A tablet.
    {2048, 1536, T::ScaleDowniPad, {1, 2, 0}, {1, 1, 1}, {1, 2, 0}, {kPad, kPad, kPad}},
    {2048, 1536, T::SetScaleBigger, {1, 2, 0}, {1, 1, 1}, {1, 2, 0}, {1, 1, 1}},
};

}  // namespace

TEST_P(ScreenShapeTest, AdjustsOnceForItsScreen) {
  const ShapeCase& c = GetParam();
  Screen::SetSize(c.width, c.height);
  Harness h;
  auto& go = h.Create();
  go.transform().SetPosition(c.startPosition);
  go.transform().SetLocalScale(c.startScale);
  auto& support = go.AddComponent<IphoneXSupport>();
  support._supportType = c.type;
  support._factorForIPhoneX = 2;  // ScaleDowniPad moves to local y 2, RaiseUpPositionY doubles
  h.Step();
  Vector3 p = go.transform().position(), s = go.transform().localScale();
  EXPECT_NEAR(p.y, c.position.y, 1e-4);
  EXPECT_NEAR(s.x, c.scale.x, 1e-4);
  EXPECT_NEAR(s.y, c.scale.y, 1e-4);
  // On the reference shape a factor worked out again would be 1, so a component that kept
  // adjusting would show it here.
  Screen::SetSize(1334, 750);
  h.Step(3);
  EXPECT_EQ(go.transform().localScale(), s) << "later changes of the screen change nothing";
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapeTest, ::testing::ValuesIn(kCases));

TEST(ScreenShape, TheThresholdsSitAt1Point1And0Point95) {
  // On a 750-pixel-high screen the landscape factor crosses 1.1 between widths 1467 and 1468,
  // and 0.95 between 1267 and 1268.
  struct Edge {
    int width;
    T type;
    bool adjusts;
  };
  // 1467 / 750 / 1.7787 = 1.0997 and 1468 gives 1.1005; 1268 gives 0.9505 and 1267 gives 0.9498.
  const Edge edges[] = {{1467, T::SetScaleBigger, false}, {1468, T::SetScaleBigger, true},
                        {1268, T::ScaleDowniPad, false}, {1267, T::ScaleDowniPad, true}};
  for (const Edge& e : edges) {
    Screen::SetSize(e.width, 750);
    Harness h;
    auto& go = h.Create();
    go.AddComponent<IphoneXSupport>()._supportType = e.type;
    h.Step();
    EXPECT_EQ(go.transform().localScale().x != 1.0f, e.adjusts) << e.width << " x 750";
  }
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
}

TEST(ScreenShape, TopAnchorMovesDownOnALongPhoneAndPlatformsHide) {
  Screen::SetSize(2436, 1125);
  Harness h;
  auto& go = h.Create();
  auto& anchor = go.AddComponent<Anchor>();
  anchor.pixelOffset = {12, 30};
  go.AddComponent<IphoneXSupport>()._supportType = T::RaiseDownForTopAnchor;
  auto& hidden = h.Create("hidden");
  // The platform the test runs on, so this object hides; the other names IPhonePlayer and stays as
  // long as the test runs elsewhere.
  hidden.AddComponent<HideOnSpecificPlatform>().PlatformHide = SystemInfo::platform();
  auto& kept = h.Create("kept");
  kept.AddComponent<HideOnSpecificPlatform>().PlatformHide = RuntimePlatform::IPhonePlayer;
  h.Step();
  EXPECT_NEAR(anchor.pixelOffset.y, kWideD * -58.0f, 1e-4);
  EXPECT_EQ(anchor.pixelOffset.x, 12);
  EXPECT_FALSE(hidden.activeSelf());
  EXPECT_TRUE(kept.activeSelf());
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
}

TEST(ScreenShape, HudGroupsShrinkOnNarrowScreensOnlyAndFollowAResize) {
  struct Case {
    int width, height;
    float scale;
  };
  // 1024 x 768 gives 1.3333 / 1.7787 = 0.7496 and 1920 x 1200 gives 0.8996, within tolerance of
  // the rounded values. 2400 x 1080 comes to 1.249 and is held at 1.
  const Case cases[] = {{1334, 750, 1}, {2400, 1080, 1}, {1024, 768, 0.75f}, {1920, 1200, 0.9f}};
  Harness h;
  auto& go = h.Create();
  // All cases share this object and its start scale: after 0.6 on 1024 x 768 the next case must
  // give 0.72, counted from 0.8 and not from 0.6.
  go.transform().SetLocalScale({0.8f, 0.8f, 1});
  go.AddComponent<ShrinkToScreenWidth>();
  for (const Case& c : cases) {
    Screen::SetSize(c.width, c.height);
    h.Step(2);  // the same factor frame after frame, never compounded
    EXPECT_NEAR(go.transform().localScale().x, 0.8f * c.scale, 1e-3) << c.width << " x " << c.height;
    EXPECT_NEAR(go.transform().localScale().y, 0.8f * c.scale, 1e-3) << c.width << " x " << c.height;
  }
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);
}
