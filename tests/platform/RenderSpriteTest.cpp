// Sprite renderers: world bounds, visibility, and what the renderer draws in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Overlay.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// 100 x 50 px at 100 px per unit: 1 x 0.5 units, pivot a quarter in from the left.
const Sprite& TestSprite() {
  Sprite s;
  s.name = "Test/Plank";
  s.width = 100;
  s.height = 50;
  s.pixelsPerUnit = 100;
  s.pivot = {0.25f, 0.5f};
  // The local s ends with this function, so the reference handed back has to be to the atlas's
  // entry. Tests ask for the plank again and again, so Add must accept a name it has already been
  // given.
  return SpriteAtlas::Add(s);
}

// At 100 px per unit the picture is 1 x 1 unit. The name matters: it comes back as the label of
// the drawn item, which is how the depth test tells its squares apart.
const Sprite& SquareSprite(const std::string& name) {
  Sprite s;
  s.name = name;
  s.width = s.height = 100;
  s.pixelsPerUnit = 100;
  return SpriteAtlas::Add(s);
}

// The camera stands at z -10 and looks towards greater z, so an item with a larger z is farther
// away. With its size left alone, 75 px make one unit. The reference is returned so that a test
// can resize or disable the camera.
Camera& MainCamera(Harness& h) {
  GameObject& go = h.Create("Main Camera");
  go.SetTag("MainCamera");
  go.transform().SetPosition({0, 0, -10});
  return go.AddComponent<Camera>();
}

// The position is local: under a parent it goes through the parent's scale and offset first. The
// object takes the sprite's name, so a test that makes several from one sprite has to rename them
// itself.
SpriteRenderer& MakeSprite(Harness& h, const Sprite& sprite, Vector3 at, Transform* parent = nullptr) {
  GameObject& go = h.Create(sprite.name, parent);
  go.transform().SetLocalPosition(at);
  auto& r = go.AddComponent<SpriteRenderer>();
  r.SetSprite(&sprite);
  return r;
}

// Compares x and y and leaves z out, since the boxes are judged in the plane of the picture. The
// tolerance takes up the rounding that a rotation brings into the corners.
void ExpectBox(const Bounds& b, Vector2 lo, Vector2 hi) {
  EXPECT_NEAR(b.min().x, lo.x, 1e-4);
  EXPECT_NEAR(b.min().y, lo.y, 1e-4);
  EXPECT_NEAR(b.max().x, hi.x, 1e-4);
  EXPECT_NEAR(b.max().y, hi.y, 1e-4);
}

}  // namespace

TEST(RenderSprite, BoundsFollowScaleRotationAndFlip) {
  struct Case {
    const char* what;
    Vector3 scale;
    float angle;
    bool flipX, flipY;
    Vector2 lo, hi;  // relative to the object's position
  };
  // The plank spans x -0.25..0.75 and y -0.25..0.25 about its pivot.
  const Case cases[] = {
      {"plain", {1, 1, 1}, 0, false, false, {-0.25f, -0.25f}, {0.75f, 0.25f}},
      {"scaled", {2, 3, 1}, 0, false, false, {-0.5f, -0.75f}, {1.5f, 0.75f}},
      {"turned a quarter", {1, 1, 1}, 90, false, false, {-0.25f, -0.25f}, {0.25f, 0.75f}},
      {"turned half", {1, 1, 1}, 180, false, false, {-0.75f, -0.25f}, {0.25f, 0.25f}},
      {"flipped", {1, 1, 1}, 0, true, false, {-0.75f, -0.25f}, {0.25f, 0.25f}},
      {"mirrored by scale", {-1, 1, 1}, 0, false, false, {-0.75f, -0.25f}, {0.25f, 0.25f}},
      {"flipped and mirrored", {-1, 1, 1}, 0, true, false, {-0.25f, -0.25f}, {0.75f, 0.25f}},
      {"flipped upside down", {1, 2, 1}, 0, false, true, {-0.25f, -0.5f}, {0.75f, 0.5f}},
      {"scaled then turned", {2, 1, 1}, 90, false, false, {-0.25f, -0.5f}, {0.25f, 1.5f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A harness for each case, so that no object or transform is carried over from the case
    // before.
    Harness h;
    SpriteRenderer& r = MakeSprite(h, TestSprite(), {2, 3, 0});
    r.transform().SetLocalScale(c.scale);
    r.transform().SetLocalEulerAngles({0, 0, c.angle});
    r.SetFlipX(c.flipX);
    r.SetFlipY(c.flipY);
    ExpectBox(r.bounds(), Vector2{2, 3} + c.lo, Vector2{2, 3} + c.hi);
  }
}

TEST(RenderSprite, BoundsFollowTheParentsTransformAndAreEmptyWithoutASprite) {
  Harness h;
  GameObject& parent = h.Create("School");
  parent.transform().SetPosition({-1, 1, 0});
  parent.transform().SetLocalScale({2, 2, 1});
  SpriteRenderer& r = MakeSprite(h, TestSprite(), {1, 0, 0}, &parent.transform());
  // The child's pivot lands at -1 + 2 * 1 = 1 across and 1 + 2 * 0 = 1 up. The plank doubles too,
  // so x runs from 1 - 0.5 to 1 + 1.5 and y from 1 - 0.5 to 1 + 0.5.
  ExpectBox(r.bounds(), {0.5f, 0.5f}, {2.5f, 1.5f});

  SpriteRenderer& empty = MakeSprite(h, TestSprite(), {4, 4, 0});
  empty.SetSprite("");
  // Without a sprite the box shrinks to a point at the object's own position, not at the world's
  // origin.
  EXPECT_EQ(empty.bounds().size(), Vector3{});
  EXPECT_EQ(empty.bounds().center, (Vector3{4, 4, 0}));
}

// No frame is stepped between the changes and the questions, so isVisible has to answer from the
// present state of renderer, object and camera, not from what was last drawn.
TEST(RenderSprite, VisibleWhileACameraThatSeesItsLayerShowsIt) {
  Harness h;
  Camera& cam = MainCamera(h);
  SpriteRenderer& r = MakeSprite(h, TestSprite(), {0, 0, 0});
  EXPECT_TRUE(r.isVisible());
  r.transform().SetPosition({9.15f, 0, 0});  // its left edge (x - 0.25) just past the view's right edge (8.89)
  EXPECT_FALSE(r.isVisible());
  // The left edge is now at 9.1 - 0.25 = 8.85, inside the view's 8.89, and a sliver on screen is
  // enough.
  r.transform().SetPosition({9.1f, 0, 0});
  EXPECT_TRUE(r.isVisible());
  r.gameObject().SetLayer(Layers::kUI);
  EXPECT_FALSE(r.isVisible()) << "the world camera doesn't see the UI layer";
  // Each cause is undone before the next is tried, so that every false answer has a single reason.
  r.gameObject().SetLayer(Layers::kDefault);
  r.SetEnabled(false);
  EXPECT_FALSE(r.isVisible());
  r.SetEnabled(true);
  cam.SetEnabled(false);
  EXPECT_FALSE(r.isVisible()) << "no camera, nothing on screen";
}

// The keys count strictly in turn: "a" has the highest order, 9, yet is drawn first because its
// layer is at the back, and "f" is last in spite of order -5. At equal layer and order "b" goes
// before "c" because it is farther away, and "c" before "d" because it was added earlier.
TEST(RenderSprite, DrawnBySortingLayerThenOrderThenDepthThenAddOrder) {
  Harness h;
  MainCamera(h);
  const Sprite& s = TestSprite();
  struct Spec {
    const char* name;
    const char* layer;
    int order;
    float z;
  };
  // Added in a scrambled order; expected back to front: a b c d e f.
  const Spec specs[] = {{"f", "Foreground", -5, 0}, {"c", "Default", 0, 0}, {"a", "Background", 9, 0},
                        {"e", "Default", 1, 0},     {"b", "Default", 0, 3}, {"d", "Default", 0, 0}};
  for (const Spec& spec : specs) {
    SpriteRenderer& r = MakeSprite(h, s, {0, 0, spec.z});
    r.gameObject().SetName(spec.name);
    r.SetSortingLayerName(spec.layer);
    r.SetSortingOrder(spec.order);
  }
  // A UI item goes through the UI camera, over everything of the world.
  Camera::CreateUICamera();
  DrawItem ui = DrawItem::RectAt(Rect(-10, -10, 20, 20), Matrix4x4{}, Color::White());
  ui.layer = Layers::kUI;
  // The camera outranks the sorting layer: the item is expected after the Foreground sprite
  // although its own layer index is 0.
  ui.sortingLayer = 0;
  ui.label = "ui";
  // Off screen: not drawn.
  SpriteRenderer& far = MakeSprite(h, s, {50, 0, 0});
  far.gameObject().SetName("far");
  // A drawing before the immediate items are submitted. lastFrame must hold the latest drawing
  // alone, so the second step gives 6 sprites, 1 UI item and 2 overlays, with nothing left from
  // this one.
  h.Step();
  Draw::Submit(ui);
  Overlay::Draw(nullptr, Color::Black(), 0);
  Overlay::Draw(nullptr, Color::White(), -1000);
  h.Step();

  std::vector<std::string> order;
  std::vector<int> cameras;
  for (const DrawnItem& d : h.renderer()->lastFrame()) {
    order.push_back(d.kind == DrawItem::Kind::Sprite ? std::to_string(d.sortingLayer) + ":" + std::to_string(d.sortingOrder)
                                                     : d.label);
    cameras.push_back(d.camera);
  }
  // Every sprite here is the same picture, so they are told apart by layer and order (the depth
  // tie-break has a test of its own).
  ASSERT_EQ(order.size(), 9u);
  int bg = SortingLayers::IndexOf("Background"), def = SortingLayers::IndexOf("Default"),
      fg = SortingLayers::IndexOf("Foreground");
  auto key = [](int layer, int ord) { return std::to_string(layer) + ":" + std::to_string(ord); };
  EXPECT_EQ(order, (std::vector<std::string>{key(bg, 9), key(def, 0), key(def, 0), key(def, 0), key(def, 1), key(fg, -5),
                                             "ui", "overlay", "overlay"}));
  // The world camera is 0 and the UI camera 1. Overlays belong to no camera and carry -1.
  EXPECT_EQ(cameras, (std::vector<int>{0, 0, 0, 0, 0, 0, 1, -1, -1}));
  const auto& frame = h.renderer()->lastFrame();
  EXPECT_EQ(frame[7].color, Color::Black()) << "the lower depth is drawn last, on top";
  EXPECT_EQ(frame[8].color, Color::White());

  h.Step();
  // The six sprites in view are collected anew for each drawing, while submitted items have to be
  // submitted again. The sprite at x 50 stays out of this frame too.
  EXPECT_EQ(h.renderer()->lastFrame().size(), 6u) << "immediate items and overlays last one drawing only";
}

// The squares are added in the order near, far, mid, so neither the add order nor its reverse
// gives the expected result. From the camera at z -10 they are 9, 14 and 10 units away.
TEST(RenderSprite, DepthBreaksTiesFarthestFirst) {
  Harness h;
  MainCamera(h);
  const Sprite& near = SquareSprite("Test/Near");
  const Sprite& far = SquareSprite("Test/Far");
  const Sprite& mid = SquareSprite("Test/Mid");
  MakeSprite(h, near, {0, 0, -1});
  MakeSprite(h, far, {0, 0, 4});
  MakeSprite(h, mid, {0, 0, 0});
  h.Step();
  std::vector<std::string> labels;
  for (const auto& d : h.renderer()->lastFrame()) labels.push_back(d.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Test/Far", "Test/Mid", "Test/Near"}));
}

TEST(RenderSprite, ScreenRectOfADrawnSpriteIsWhereTheCameraPutsIt) {
  Harness h;
  MainCamera(h);
  MakeSprite(h, SquareSprite("Test/Square"), {1, 1, 0});  // 1 x 1 unit about its centre
  h.Step();
  ASSERT_EQ(h.renderer()->lastFrame().size(), 1u);
  Rect r = h.renderer()->lastFrame()[0].screenRect;
  // 75 px per unit, the view's centre at (667, 375).
  EXPECT_NEAR(r.xMin(), 667 + 0.5f * 75, 0.01);
  // Screen y grows upwards here: the square's lower edge, at 0.5 units, lies above the centre, at
  // 375 + 37.5 = 412.5.
  EXPECT_NEAR(r.yMin(), 375 + 0.5f * 75, 0.01);
  EXPECT_NEAR(r.width, 75, 0.01);
  EXPECT_NEAR(r.height, 75, 0.01);
}

// The first rect spans -1..1 and its clip 0..4, which leaves 0..1 on both axes, or 75 px from the
// view's centre. The second one's clip spans 3..4 and misses the rect, so the item is left out of
// the frame instead of being kept with no size.
TEST(RenderSprite, ClippedItemsAreCutToTheirRectAndDroppedOutsideIt) {
  Harness h;
  MainCamera(h);
  DrawItem inside = DrawItem::RectAt(Rect(-1, -1, 2, 2), Matrix4x4{}, Color::White());
  inside.clipped = true;
  inside.clipRect = Rect(0, 0, 4, 4);
  inside.label = "cut";
  // Copied after clipped was set, so the second item is clipped too and differs in its clip rect
  // and label.
  DrawItem outside = inside;
  outside.clipRect = Rect(3, 3, 1, 1);
  outside.label = "gone";
  Draw::Submit(inside);
  Draw::Submit(outside);
  h.Step();
  ASSERT_EQ(h.renderer()->lastFrame().size(), 1u);
  const DrawnItem& d = h.renderer()->lastFrame()[0];
  EXPECT_EQ(d.label, "cut");
  EXPECT_NEAR(d.screenRect.width, 75, 0.01) << "only the quarter inside the clip rect";
  EXPECT_NEAR(d.screenRect.xMin(), 667, 0.01);
}

TEST(RenderSprite, HeadlessScreenshotIsAPictureOfTheScreensSize) {
  Harness h;
  h.SetScreenSize(640, 360);
  MainCamera(h);
  auto file = std::filesystem::temp_directory_path() / ("murkwell_shot_" + std::to_string(::getpid()) + ".png");
  // A file left by an earlier process with the same id would upset the check that nothing is
  // written before the step.
  std::filesystem::remove(file);
  bool written = false;
  // The callback writes to a local by reference, which works because it runs inside the step
  // below, while the local is still alive.
  Screenshot::Capture(file, [&](bool ok) { written = ok; });
  EXPECT_FALSE(std::filesystem::exists(file)) << "taken at the end of the next drawing";
  h.Step();
  EXPECT_TRUE(written);
  int w = 0, hgt = 0;
  std::string error;
  ASSERT_TRUE(ReadPngSize(file, w, hgt, error)) << error;
  EXPECT_EQ(w, 640);
  EXPECT_EQ(hgt, 360);
  std::filesystem::remove(file);
}

TEST(RenderSprite, ScreenshotIntoAFolderThatCantBeMadeFailsWithTheFileNamed) {
  Harness h;
  auto blocker = std::filesystem::temp_directory_path() / ("murkwell_blocker_" + std::to_string(::getpid()));
  { std::ofstream(blocker) << "a file, not a folder"; }
  // Starts as true, so the check passes only if the callback is really called with false. A
  // failure has to be reported to the caller as well as logged.
  bool result = true;
  Screenshot::Capture(blocker / "shot.png", [&](bool ok) { result = ok; });
  h.Step();
  EXPECT_FALSE(result);
  EXPECT_TRUE(h.log.Contains((blocker / "shot.png").string(), LogLevel::Error));
  std::filesystem::remove(blocker);
}

// The expected rect is the box around the part still shown. A horizontal fill grows from the left,
// a vertical one from the bottom and a radial one clockwise from the top. fillFromEnd starts the
// horizontal one at the right and turns the radial one the other way. A zero size keeps the
// sprite's own 2 x 1 units.
TEST(RenderSprite, FillsShowTheirShareAndSlicedSpritesTakeTheirSize) {
  struct Case {
    const char* what;
    FillMethod fill;
    float amount;
    bool fromEnd;
    Vector2 size;
    bool sliced;
    Rect expected;  // in units around the sprite's centre at the origin
  };
  // A 2 x 1 unit sprite with a 0.25 unit border all round.
  const Case cases[] = {
      {"whole", FillMethod::None, 1, false, {}, false, Rect(-1, -0.5f, 2, 1)},
      {"a quarter from the left", FillMethod::Horizontal, 0.25f, false, {}, false, Rect(-1, -0.5f, 0.5f, 1)},
      {"a quarter from the right", FillMethod::Horizontal, 0.25f, true, {}, false, Rect(0.5f, -0.5f, 0.5f, 1)},
      {"bottom half", FillMethod::Vertical, 0.5f, false, {}, false, Rect(-1, -0.5f, 2, 0.5f)},
      {"radial quarter: top right", FillMethod::Radial360, 0.25f, false, {}, false, Rect(0, 0, 1, 0.5f)},
      {"radial quarter anticlockwise: top left", FillMethod::Radial360, 0.25f, true, {}, false, Rect(-1, 0, 1, 0.5f)},
      {"sliced to 6 x 2", FillMethod::None, 1, false, {6, 2}, true, Rect(-3, -1, 6, 2)},
      {"sliced, filled to a third", FillMethod::Horizontal, 1.0f / 3, false, {6, 2}, true, Rect(-3, -1, 2, 2)},
  };
  // pixelsPerUnit keeps its default, which the cases take to be 100: 200 px make 2 units and a
  // border of 25 px makes 0.25.
  Sprite s;
  s.name = "Test/Frame";
  s.width = 200;
  s.height = 100;
  s.border[0] = s.border[1] = s.border[2] = s.border[3] = 25;
  const Sprite& frame = SpriteAtlas::Add(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Harness h;
    // The size is half the view's height, so 375 px / 7.5 gives 50 px per unit. The last case then
    // starts at 667 - 150 = 517 and is a third of 300 px wide, 100 px.
    MainCamera(h).orthographicSize = 7.5f;  // 50 px per unit
    DrawItem item = DrawItem::SpriteAt(&frame, Matrix4x4{});
    item.fill = c.fill;
    item.fillAmount = c.amount;
    item.fillFromEnd = c.fromEnd;
    item.size = c.size;
    item.sliced = c.sliced;
    Draw::Submit(item);
    h.Step();
    ASSERT_EQ(h.renderer()->lastFrame().size(), 1u);
    Rect r = h.renderer()->lastFrame()[0].screenRect;
    EXPECT_NEAR(r.xMin(), 667 + c.expected.xMin() * 50, 0.05);
    EXPECT_NEAR(r.yMin(), 375 + c.expected.yMin() * 50, 0.05);
    EXPECT_NEAR(r.width, c.expected.width * 50, 0.05);
    EXPECT_NEAR(r.height, c.expected.height * 50, 0.05);
  }
}

TEST(RenderSprite, TextIsPlacedByItsPivotAndLaidOutInLines) {
  Harness h;
  MainCamera(h);
  Camera::CreateUICamera();
  DrawItem text = DrawItem::TextAt("Eat\nGrow", 30, Matrix4x4::TRS({100, 50, 0}, Quaternion::Identity(), {1, 1, 1}));
  text.layer = Layers::kUI;
  // With y growing upwards, 1 is the top of the block, so the text's position fixes xMin and yMax
  // and the lines run down from there.
  text.pivot = {0, 1};  // the block hangs from its top-left corner
  Draw::Submit(text);
  h.Step();
  ASSERT_EQ(h.renderer()->lastFrame().size(), 1u);
  const DrawnItem& d = h.renderer()->lastFrame()[0];
  // The UI camera shows one unit as one pixel with its origin at the screen's centre, so the
  // measured size can be compared with the screen rect unscaled.
  Vector2 size = MeasureText("Eat\nGrow", 30);
  EXPECT_EQ(d.camera, 1) << "drawn by the UI camera";
  EXPECT_NEAR(d.screenRect.xMin(), 667 + 100, 0.05);
  EXPECT_NEAR(d.screenRect.yMax(), 375 + 50, 0.05);
  EXPECT_NEAR(d.screenRect.width, size.x, 0.05);
  EXPECT_NEAR(d.screenRect.height, size.y, 0.05);
}
