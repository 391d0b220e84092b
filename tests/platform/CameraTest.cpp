// Cameras: screen, viewport and world conversions, what counts as on screen, the UI projection.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/render/Camera.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// `size` is half the height of the view in world units, `angle` a turn about z in degrees. Only a
// camera made with `main` gets the tag that Camera::main() looks for. The harness owns the camera.
Camera& MakeCamera(Harness& h, Vector3 at, float size, float angle = 0, bool main = true) {
  GameObject& go = h.Create("Camera");
  if (main) go.SetTag("MainCamera");
  go.transform().SetPosition(at);
  go.transform().SetEulerAngles({0, 0, angle});
  auto& cam = go.AddComponent<Camera>();
  cam.orthographicSize = size;
  return cam;
}

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Camera, KnownPointsOnTheReferenceScreen) {
  Harness h;
  Camera& cam = MakeCamera(h, {2, 1, -10}, 5);
  // Half the height times the aspect: 5 * 1334 / 750 = 8.893. The view is 10 units tall on 750
  // pixels, so 75 pixels make a unit.
  float halfW = 5.0f * 1334 / 750;
  // Screen z is the distance in front of the camera, here 0 - (-10) = 10; going back, the same 10
  // is needed to land on world z 0.
  ExpectNear(cam.WorldToScreenPoint({2, 1, 0}), {667, 375, 10});
  ExpectNear(cam.WorldToScreenPoint({2 + halfW, 6, 0}), {1334, 750, 10});
  ExpectNear(cam.WorldToViewportPoint({2 - halfW, -4, 0}), {0, 0, 10});
  ExpectNear(cam.ScreenToWorldPoint({0, 750, 10}), {2 - halfW, 6, 0});
  EXPECT_NEAR(cam.viewSize().y, 10, 1e-5);
  EXPECT_NEAR(cam.pixelsPerUnit(), 75, 1e-4);
}

TEST(Camera, ConversionsRoundTripForMovedTurnedAndResizedCameras) {
  struct Case {
    Vector3 at;
    float size, angle;
    int w, h;
  };
  const Case cases[] = {
      {{0, 0, -10}, 5, 0, 1334, 750},
      {{12.5f, -3, -10}, 5, 0, 2436, 1125},
      {{-4, 7, -5}, 2.5f, 30, 2048, 1536},
      {{1, 1, -10}, 8, 180, 800, 600},
  };
  // The last point lies far outside every view here: conversions must not clamp to the screen.
  const Vector3 points[] = {{0, 0, 0}, {3.3f, -2.1f, 0}, {-10, 4, 1}, {100, -50, 0}};
  for (const Case& c : cases) {
    Harness h;
    h.SetScreenSize(c.w, c.h);
    Camera& cam = MakeCamera(h, c.at, c.size, c.angle);
    for (Vector3 p : points) {
      SCOPED_TRACE(testing::Message() << "camera at " << c.at.x << "," << c.at.y << " angle " << c.angle << " point "
                                      << p.x << "," << p.y);
      ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(p)), p);
      ExpectNear(cam.ViewportToWorldPoint(cam.WorldToViewportPoint(p)), p);
      Vector3 screen{123, 456, 10};
      // Looser, as the result is in pixels: at 1536 high and size 2.5 a unit is 307 pixels, so a
      // world error of 0.00001 already shows as 0.003.
      ExpectNear(cam.WorldToScreenPoint(cam.ScreenToWorldPoint(screen)), screen, 5e-3f);
    }
  }
}

TEST(Camera, PointsOnTheEdgeAreVisibleAndJustOutsideAreNot) {
  Harness h;
  Camera& cam = MakeCamera(h, {0, 0, -10}, 5);
  float halfW = 5.0f * 1334 / 750;
  struct Case {
    Vector3 p;
    bool visible;
  };
  const Case cases[] = {
      {{0, 0}, true},         {{halfW, 5}, true},          {{-halfW, -5}, true},         {{halfW, 0}, true},
      {{halfW + 0.01f, 0}, false}, {{0, 5.01f}, false},     {{-halfW - 0.01f, 0}, false}, {{0, -5.01f}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cam.IsVisible(c.p), c.visible) << c.p.x << ", " << c.p.y;

  // Bounds: touching the edge from outside counts, a gap does not.
  EXPECT_TRUE(cam.IsVisible(Bounds({halfW + 0.5f, 0, 0}, {1, 1, 0})));
  // A box 1 wide reaches 0.5 to each side, so its left edge is 0.01 past the view; in the check
  // above it lies exactly on the border.
  EXPECT_FALSE(cam.IsVisible(Bounds({halfW + 0.51f, 0, 0}, {1, 1, 0})));
  // None of its corners is inside the view, so testing corners alone would miss it.
  EXPECT_TRUE(cam.IsVisible(Bounds({0, 0, 0}, {100, 100, 0})));  // bigger than the view
  // The top edge is at -5.6 + 0.5 = -5.1, below the view's bottom at -5.
  EXPECT_FALSE(cam.IsVisible(Bounds({0, -5.6f, 0}, {1, 1, 0})));
}

TEST(Camera, MainIsTheTaggedEnabledCameraAndUiTheDeepestSeeingTheUiLayer) {
  Harness h;
  // Untagged, so it is no main camera even while it is the only one.
  Camera& other = MakeCamera(h, {}, 5, 0, false);
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& main = MakeCamera(h, {}, 5);
  EXPECT_EQ(Camera::main(), &main);
  EXPECT_EQ(Camera::ui(), nullptr) << "world cameras don't see the UI layer";
  Camera& ui = Camera::CreateUICamera();
  EXPECT_EQ(Camera::ui(), &ui);
  EXPECT_EQ(ui.viewSize().y, 750);
  // A disabled camera drops out of both the main lookup and the list, though it keeps its tag.
  main.SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&other, &ui}));
}

TEST(Camera, UiProjectionCarriesAWorldPointIntoAUiObjectsLocalSpace) {
  struct Case {
    int w, h;
    Vector3 world;  // seen by a camera at (10, 2) of orthographic size 5
    Vector3 uiParentAt;
    float uiParentScale;
  };
  const Case cases[] = {
      {1334, 750, {10, 2, 0}, {0, 0, 0}, 1},     // the view's centre is the UI's centre
      {1334, 750, {12.5f, 4.5f, 0}, {0, 0, 0}, 1},
      {1334, 750, {7, -1, 0}, {100, -50, 0}, 2},
      {2436, 1125, {14, 6, 0}, {-30, 20, 0}, 0.5f},
  };
  for (const Case& c : cases) {
    Harness h;
    h.SetScreenSize(c.w, c.h);
    Camera& game = MakeCamera(h, {10, 2, -10}, 5);
    Camera& ui = Camera::CreateUICamera();
    GameObject& parent = h.Create("Panel");
    parent.transform().SetPosition(c.uiParentAt);
    parent.transform().SetLocalScale({c.uiParentScale, c.uiParentScale, 1});
    // The same fractions of the view, in UI units (750 tall), relative to the parent.
    float aspect = static_cast<float>(c.w) / c.h;
    // Offset from the camera as a share of the view, which is 10 tall and 10 * aspect wide.
    Vector3 fraction{(c.world.x - 10) / (10 * aspect), (c.world.y - 2) / 10};
    // The UI view is 750 units tall on any screen. For (12.5, 4.5) on the reference screen the
    // offset of 2.5 units becomes 2.5 * 75 = 187.5 both ways.
    Vector3 uiWorld{fraction.x * 750 * aspect, fraction.y * 750, 0};
    // Undoes the parent's position first, then its scale. For (7, -1): (-225, -225) less (100,
    // -50) is (-325, -175), halved to (-162.5, -87.5).
    Vector3 expected = (uiWorld - c.uiParentAt) / c.uiParentScale;
    expected.z = 0;
    SCOPED_TRACE(testing::Message() << "screen " << c.w << "x" << c.h << " world " << c.world.x << "," << c.world.y);
    ExpectNear(ProjectToUI(c.world, parent.transform(), game, ui), expected, 1e-2f);
    // With no cameras passed the result must be the same, found through the tagged game camera and
    // the UI camera created above.
    ExpectNear(ProjectToUI(c.world, parent.transform()), expected, 1e-2f);
  }
}
