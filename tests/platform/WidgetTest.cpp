// UI widgets as they reach the screen: fills, alpha down the hierarchy, labels, clipping, grids,
// anchors, and widgets authored in a scene file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Screen.h"
#include "platform/Transform.h"
#include "platform/data/AssetPaths.h"
#include "platform/data/AssetScenes.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/testing/Harness.h"
#include "platform/text/Text.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Picture.h"
#include "platform/ui/TouchArea.h"

using namespace murkwell;
namespace fs = std::filesystem;

namespace {

// A sprite with no pixels: the frame record still shows where it went.
const Sprite& BarSprite() {
  Sprite s;
  // Drawn pictures carry their sprite's name as label, so the tests look for the bar under this
  // name. The scene file further down uses it too.
  s.name = "Test/WidgetBar";
  s.width = 200;
  s.height = 20;
  s.pixelsPerUnit = 1;
  s.pivot = {0.3f, 0.5f};  // not the widget's pivot, on purpose
  // Hands back the atlas's entry, not the local sprite, which ends with this function.
  return SpriteAtlas::Add(s);
}

class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override { Camera::CreateUICamera(); }

  // Finds the first item with this label in the last frame, or null if nothing was drawn under it.
  // The label is the sprite's name for a picture, the object's name for a colour rectangle and the
  // text for a label. Look it up again after every step, since the frame changes.
  const DrawnItem* Drawn(const std::string& label) {
    for (const DrawnItem& d : h.renderer()->lastFrame())
      if (d.label == label) return &d;
    return nullptr;
  }
  std::vector<const DrawnItem*> AllDrawn(const std::string& label) {
    std::vector<const DrawnItem*> out;
    for (const DrawnItem& d : h.renderer()->lastFrame())
      if (d.label == label) out.push_back(&d);
    return out;
  }
  // Makes an object at a local position and returns the one component put on it. Its gameObject()
  // leads back to the object when more has to be added.
  template <class W>
  W& Make(const std::string& name, Transform* parent = nullptr, Vector3 at = {}) {
    GameObject& go = h.Create(name, parent);
    go.transform().SetLocalPosition(at);
    return go.AddComponent<W>();
  }

  Harness h;
};

}  // namespace

// --- fills -------------------------------------------------------------------------------------------

TEST_F(WidgetTest, FillAmountDrawsThatShareOfTheBar) {
  const Sprite& bar = BarSprite();
  // Reference screen: UI (0, 0) is pixel (667, 375), one unit per pixel.
  struct Case {
    FillMethod fill;
    bool fromEnd;
    // The bar spans x 567..767 and y 365..385. At 0.6 it keeps 120 of its 200 across or 12 of its
    // 20 upwards; filled from the far end it starts 80 further right, at 647.
    Rect expected;  // screen pixels
  } cases[] = {
      {FillMethod::Horizontal, false, {567, 365, 120, 20}},
      {FillMethod::Horizontal, true, {647, 365, 120, 20}},
      {FillMethod::Vertical, false, {567, 365, 200, 12}},
      {FillMethod::None, false, {567, 365, 200, 20}},
  };
  // One picture serves all the cases; each sets both fill fields, so nothing is left from the one
  // before.
  auto& pic = Make<Picture>("Bar");
  pic.spriteName = bar.name;
  pic.SetSize({200, 20});
  pic.fillAmount = 0.6f;
  for (const Case& c : cases) {
    pic.fill = c.fill;
    pic.fillFromEnd = c.fromEnd;
    h.Step();
    const DrawnItem* d = Drawn(bar.name);
    // Stops the test before a null item is read in the lines below.
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->screenRect.x, c.expected.x, 0.01f) << static_cast<int>(c.fill) << " " << c.fromEnd;
    EXPECT_NEAR(d->screenRect.y, c.expected.y, 0.01f) << static_cast<int>(c.fill) << " " << c.fromEnd;
    EXPECT_NEAR(d->screenRect.width, c.expected.width, 0.01f) << static_cast<int>(c.fill) << " " << c.fromEnd;
    EXPECT_NEAR(d->screenRect.height, c.expected.height, 0.01f) << static_cast<int>(c.fill) << " " << c.fromEnd;
  }

  pic.fill = FillMethod::Horizontal;
  pic.fillAmount = 0;
  h.Step();
  // An amount of 0 leaves no item in the frame at all, not one of zero width.
  EXPECT_EQ(Drawn(bar.name), nullptr) << "an empty bar draws nothing";
}

TEST_F(WidgetTest, PictureCoversItsRectWhateverThePivotsAndMakesItselfPixelPerfect) {
  const Sprite& bar = BarSprite();
  auto& pic = Make<Picture>("Bar", nullptr, {100, 50, 0});
  pic.spriteName = bar.name;
  // Pivot x 0 is the left edge and y 1 the top, so the object's position is the top left corner of
  // the rectangle.
  pic.pivot = {0, 1};  // hangs right and down from the object
  // Takes the size from the sprite's pixels, so it needs the sprite's name to be set first.
  pic.MakePixelPerfect();
  EXPECT_EQ(pic.size(), Vector2(200, 20));
  // A fish painted into 0.8 of the pixels it was drawn with still shows at its drawn size.
  Sprite fish;
  fish.name = "Test/WidgetFish";
  fish.width = 80;
  fish.height = 40;
  // The drawn size wins over the stored pixels: 100 x 50, not 80 x 40.
  fish.drawnWidth = 100;
  fish.drawnHeight = 50;
  auto& hub = Make<Picture>("Fish", nullptr, {0, 0, 0});
  hub.spriteName = SpriteAtlas::Add(fish).name;
  hub.MakePixelPerfect();
  EXPECT_EQ(hub.size(), Vector2(100, 50));
  hub.gameObject().SetActive(false);  // the rest of the test counts the bar's draws alone
  // Flipping mirrors the picture within its rectangle. Mirrored about the sprite's own pivot of
  // 0.3 it would land elsewhere, so the same numbers must hold both ways.
  for (bool flip : {false, true}) {
    pic.flipX = flip;
    h.Step();
    const DrawnItem* d = Drawn(bar.name);
    ASSERT_NE(d, nullptr);
    // 667 + 100, the object's own x, because the pivot is on the left edge.
    EXPECT_NEAR(d->screenRect.x, 767, 0.01f) << flip;
    // The top is at 375 + 50 = 425, and the lower edge 20 below it.
    EXPECT_NEAR(d->screenRect.y, 405, 0.01f) << flip;
    EXPECT_NEAR(d->screenRect.width, 200, 0.01f) << flip;
  }

  // An unknown sprite is no failure: nothing is drawn and the log names what was asked for. The
  // count of 0 holds only because the fish was hidden above.
  pic.spriteName = "Test/NoSuchSprite";
  h.Step();
  EXPECT_EQ(h.renderer()->drawCount(), 0);
  EXPECT_TRUE(h.log.Contains("Test/NoSuchSprite"));
}

// --- alpha and order ---------------------------------------------------------------------------------

TEST_F(WidgetTest, PanelAndParentAlphaMultiplyIntoTheDrawnColour) {
  GameObject& root = h.Create("Popup");
  auto& panel = root.AddComponent<Panel>();
  panel.alpha = 0.5f;
  auto& back = Make<ColorRect>("Back", &root.transform());
  back.color = {0.2f, 0.4f, 0.6f, 0.8f};
  // The caption hangs below the back, which hangs below the panel, so its alpha passes through
  // both.
  auto& text = Make<Label>("Caption", &back.transform());
  text.text = "Play";
  text.color = {1, 1, 0, 0.5f};

  h.Step();
  const DrawnItem* b = Drawn("Back");
  const DrawnItem* t = Drawn("Play");
  ASSERT_NE(b, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(b->color.a, 0.4f);   // 0.8 x panel 0.5
  EXPECT_FLOAT_EQ(t->color.a, 0.2f);   // 0.5 x parent 0.8 x panel 0.5
  EXPECT_FLOAT_EQ(b->color.r, 0.2f);   // alpha only: the colour stays
  EXPECT_FLOAT_EQ(t->color.g, 1.0f);

  panel.alpha = 0;
  h.Step();
  EXPECT_EQ(h.renderer()->drawCount(), 0) << "a panel faded out draws nothing of its subtree";
}

TEST_F(WidgetTest, InheritedAlphaFollowsChangesAboveAfterTheFirstFrame) {
  GameObject& a = h.Create("A");
  a.AddComponent<Panel>().alpha = 0.5f;
  GameObject& b = h.Create("B");
  // B starts with a widget but no panel, so its 0.25 is the only thing an item below it inherits.
  auto& bBack = b.AddComponent<ColorRect>();
  bBack.color.a = 0.25f;
  auto& item = Make<ColorRect>("Item", &a.transform());
  item.color.a = 0.8f;
  // Each call runs one frame and returns what that frame drew, so every check below also moves
  // time on. -1 stands for "not drawn" and matches no real alpha.
  auto alpha = [&] {
    h.Step();
    const DrawnItem* d = Drawn("Item");
    return d ? d->color.a : -1.0f;
  };
  // 0.8 x A's panel 0.5. This first frame is needed so that the changes below meet an alpha
  // already worked out once.
  ASSERT_FLOAT_EQ(alpha(), 0.4f);

  // 0.8 x B's 0.25 = 0.2; A's panel must no longer count.
  item.transform().SetParent(&b.transform());
  EXPECT_FLOAT_EQ(alpha(), 0.2f) << "moved under another parent";
  Panel& added = b.AddComponent<Panel>();
  // The panel and the rectangle on B both count: 0.8 x 0.25 x 0.5 = 0.1.
  added.alpha = 0.5f;
  EXPECT_FLOAT_EQ(alpha(), 0.1f) << "a panel added above";
  EXPECT_EQ(item.panel(), &added);
  // Destroys the panel alone. B and its rectangle stay, so the alpha goes back to 0.2 and not to
  // 0.8.
  Destroy(added);
  h.Step();  // gone at the end of the frame
  EXPECT_FLOAT_EQ(alpha(), 0.2f) << "that panel destroyed";
  // With B's panel gone there is none above the item, and it must not keep a pointer to the old
  // one.
  EXPECT_EQ(item.panel(), nullptr);
}

TEST_F(WidgetTest, PanelDepthOrdersBeforeWidgetDepth) {
  GameObject& low = h.Create("Low");
  low.AddComponent<Panel>().depth = 1;
  GameObject& high = h.Create("High");
  high.AddComponent<Panel>().depth = 2;
  // The depths are crossed on purpose: sorted by widget depth alone, 50 would be drawn over 0 and
  // the order below would be reversed.
  Make<ColorRect>("HighBack", &high.transform()).depth = 0;
  Make<ColorRect>("LowFront", &low.transform()).depth = 50;

  h.Step();
  const auto& frame = h.renderer()->lastFrame();
  // ASSERT, because both entries are indexed next.
  ASSERT_EQ(frame.size(), 2u);
  EXPECT_EQ(frame[0].label, "LowFront");  // back to front
  EXPECT_EQ(frame[1].label, "HighBack");
}

// --- labels ------------------------------------------------------------------------------------------

TEST_F(WidgetTest, LabelSizesToItsTextAndSitsInItsRectByAlignment) {
  auto& label = Make<Label>("Score");
  label.text = "Score 120";
  label.fontSize = 40;
  // Fits the rectangle to the text at the present font size, so text and size have to be set
  // before it.
  label.MakePixelPerfect();
  Vector2 measured = MeasureText("Score 120", 40);
  // Rounded up to whole units, so the text is never wider than its rectangle.
  EXPECT_EQ(label.width, std::ceil(measured.x));
  EXPECT_EQ(label.height, std::ceil(measured.y));

  // A wide rect: left alignment puts the text against its left edge, right against its right.
  label.width = 600;
  struct Case {
    TextAlign align;
    float left;
  } cases[] = {{TextAlign::Left, 667 - 300}, {TextAlign::Center, 667 - measured.x / 2},
               {TextAlign::Right, 667 + 300 - measured.x}};
  for (const Case& c : cases) {
    label.alignment = c.align;
    h.Step();
    const DrawnItem* d = Drawn("Score 120");
    ASSERT_NE(d, nullptr);
    EXPECT_NEAR(d->screenRect.x, c.left, 0.5f) << static_cast<int>(c.align);
    EXPECT_NEAR(d->screenRect.width, measured.x, 0.5f);
  }

  // The width of 600 set by hand is replaced during the next frame, with no call to
  // MakePixelPerfect.
  label.autoSize = true;
  label.text = "Score 12345";
  h.Step();
  EXPECT_EQ(label.width, std::ceil(MeasureText("Score 12345", 40).x)) << "autoSize follows the text";
}

TEST_F(WidgetTest, LabelEffectsDrawUnderTheTextInTheEffectColour) {
  auto& label = Make<Label>("Title");
  label.text = "GO";
  // With the label at 0.5 and the effect at 1, a drawn alpha of 0.5 shows that the two are
  // multiplied.
  label.color = {1, 1, 1, 0.5f};
  label.effectColor = {0, 0, 0, 1};
  struct Case {
    LabelEffect effect;
    // How many extra copies of the text are drawn: one for a shadow, four for an outline.
    std::size_t copies;
    const char* name;
  } cases[] = {{LabelEffect::Shadow, 1, "GO (shadow)"}, {LabelEffect::Outline, 4, "GO (outline)"},
               {LabelEffect::None, 0, ""}};
  for (const Case& c : cases) {
    label.effect = c.effect;
    h.Step();
    const auto& frame = h.renderer()->lastFrame();
    // The copies plus the text itself. It has to hold before the loop indexes the frame.
    ASSERT_EQ(frame.size(), c.copies + 1) << c.name;
    // Items are listed back to front, so the last one lies on top.
    EXPECT_EQ(frame.back().label, "GO") << "the text itself is on top";
    for (std::size_t i = 0; i < c.copies; ++i) {
      EXPECT_EQ(frame[i].label, c.name);
      EXPECT_FLOAT_EQ(frame[i].color.a, 0.5f) << "the effect fades with the label";
      // Red 0 comes from the effect colour; the label's own white would give 1.
      EXPECT_FLOAT_EQ(frame[i].color.r, 0.0f);
    }
  }
}

// --- clipping ----------------------------------------------------------------------------------------

TEST_F(WidgetTest, ClippingPanelCutsWidgetsAndTouchesToItsRect) {
  GameObject& view = h.Create("View");
  auto& panel = view.AddComponent<Panel>();
  panel.clipping = true;
  panel.clipSize = {300, 200};  // UI x -150..150, y -100..100
  // Centred on the clip's right edge: it spans x 100..200 and the clip ends at 150.
  auto& inside = Make<ColorRect>("Half", &view.transform(), {150, 0, 0});
  inside.SetSize({100, 100});
  inside.gameObject().AddComponent<TouchArea>();
  // Spans y 250..350, wholly above the clip's top at 100, so it is left out of the frame
  // altogether.
  auto& outside = Make<ColorRect>("Gone", &view.transform(), {0, 300, 0});
  outside.SetSize({100, 100});

  h.Step();
  const DrawnItem* half = Drawn("Half");
  ASSERT_NE(half, nullptr);
  EXPECT_NEAR(half->screenRect.x, 667 + 100, 0.01f);
  EXPECT_NEAR(half->screenRect.width, 50, 0.01f) << "only the half inside the clip shows";
  EXPECT_EQ(Drawn("Gone"), nullptr);

  auto* area = inside.gameObject().GetComponent<TouchArea>();
  // The point is in screen pixels. UI x 120 is within both the widget and the clip, while 180 is
  // on the widget but past 150.
  EXPECT_TRUE(area->HitTest({667 + 120, 375}));
  EXPECT_FALSE(area->HitTest({667 + 180, 375})) << "on the widget but outside the clip";
}

// --- grid --------------------------------------------------------------------------------------------

TEST_F(WidgetTest, GridLaysOutActiveChildrenInLines) {
  struct Case {
    Grid::Arrangement arrangement;
    Vector2 pivot;
    std::vector<Vector2> expected;  // the five active children
  } cases[] = {
      {Grid::Arrangement::Horizontal, {0, 1}, {{0, 0}, {100, 0}, {0, -50}, {100, -50}, {0, -100}}},
      // Columns of two, the block centred: 3 columns x 2 rows of centres span 200 x 50.
      {Grid::Arrangement::Vertical, {0.5f, 0.5f}, {{-100, 25}, {-100, -25}, {0, 25}, {0, -25}, {100, 25}}},
  };
  for (const Case& c : cases) {
    GameObject& go = h.Create("Grid");
    std::vector<Transform*> kids;
    for (int i = 0; i < 6; ++i) {
      GameObject& kid = h.Create("Item" + std::to_string(i), &go.transform());
      // A starting place no cell uses shows that x and y are both written, and the z of 7 shows
      // that depth is left alone.
      kid.transform().SetLocalPosition({999, 999, 7});
      kids.push_back(&kid.transform());
    }
    // A hidden child gets no cell and leaves no gap: Item3 moves into the third place.
    kids[2]->gameObject().SetActive(false);
    // Drops it from the list as well, so that index i means the same child here and in the
    // expected positions.
    kids.erase(kids.begin() + 2);
    auto& grid = go.AddComponent<Grid>();
    grid.arrangement = c.arrangement;
    grid.cellWidth = 100;
    grid.cellHeight = 50;
    grid.maxPerLine = 2;
    grid.pivot = c.pivot;
    int laidOut = 0;
    grid.onReposition.Add([&] { ++laidOut; });
    // No layout was asked for; starting up causes it, and exactly once. The grid's fields are
    // therefore set before this step.
    h.Step();  // lays out when it starts
    EXPECT_EQ(laidOut, 1);
    for (std::size_t i = 0; i < kids.size(); ++i) {
      EXPECT_EQ(kids[i]->localPosition(), Vector3(c.expected[i].x, c.expected[i].y, 7))
          << "child " << i << " arrangement " << static_cast<int>(c.arrangement);
    }
    // Takes the children along. The step completes it before the next case makes objects with the
    // same names.
    Destroy(go);
    h.Step();
  }
}

TEST_F(WidgetTest, GridRepositionsWhenAChildComesBack) {
  GameObject& go = h.Create("Grid");
  auto& grid = go.AddComponent<Grid>();
  grid.cellWidth = 80;
  GameObject& a = h.Create("A", &go.transform());
  GameObject& b = h.Create("B", &go.transform());
  GameObject& c = h.Create("C", &go.transform());
  b.SetActive(false);
  h.Step();
  // With B hidden, C takes the second cell, one cell width along.
  EXPECT_EQ(c.transform().localPosition().x, 80);

  b.SetActive(true);
  // Asks for a new layout on the next frame; the grid has already had its starting one.
  grid.repositionNow = true;
  h.Step();
  EXPECT_EQ(a.transform().localPosition().x, 0);
  EXPECT_EQ(b.transform().localPosition().x, 80);
  EXPECT_EQ(c.transform().localPosition().x, 160);
}

// --- anchor ------------------------------------------------------------------------------------------

TEST_F(WidgetTest, AnchorKeepsItsCornerWithItsOffsetsAtEveryScreenSize) {
  GameObject& go = h.Create("Pause");
  // The anchor should replace x and y and leave this z of 3 alone.
  go.transform().SetPosition({0, 0, 3});
  auto& anchor = go.AddComponent<Anchor>();
  anchor.side = Anchor::Side::TopRight;
  anchor.pixelOffset = {-60, -40};
  struct Case {
    int width, height;
    float x;  // half the UI width, less the offset; UI height is 750 at every size
  } cases[] = {{1334, 750, 667 - 60}, {2436, 1125, 750.0f * 2436 / 1125 / 2 - 60}, {1024, 768, 500 - 60}};
  for (const Case& c : cases) {
    h.SetScreenSize(c.width, c.height);
    h.Step();
    Vector3 p = go.transform().position();
    EXPECT_NEAR(p.x, c.x, 0.01f) << c.width << " x " << c.height;
    // The top edge is at 375 for every size, since the UI height does not change.
    EXPECT_NEAR(p.y, 375 - 40, 0.01f) << c.width << " x " << c.height;
    EXPECT_EQ(p.z, 3) << "keeps its own depth";
  }

  // The game moves the vertical offset later (a notch): it shows on the next frame.
  anchor.pixelOffset.y = -58;
  // A share of the UI width, added to the pixel offset: -0.1 x 1334 = -133.4, so x ends at 473.6.
  anchor.relativeOffset = {-0.1f, 0};
  h.SetScreenSize(1334, 750);
  h.Step();
  EXPECT_NEAR(go.transform().position().y, 375 - 58, 0.01f);
  EXPECT_NEAR(go.transform().position().x, 667 - 133.4f - 60, 0.01f);
}

// --- authored in a scene file --------------------------------------------------------------------------

TEST_F(WidgetTest, WidgetsReadFromASceneFile) {
  std::string pattern = (fs::temp_directory_path() / "murkwell-widgets-XXXXXX").string();
  // Replaces the X's in the string itself and makes the directory, so each run has a folder of its
  // own. The path may only be taken from the string afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;
  fs::create_directories(root / "scenes");
  // The stream is a temporary that closes at the end of this statement, so the file is complete
  // before it is loaded. Enums are written as numbers (fill 1, alignment 0, effect 2), so
  // reordering an enum changes what scene files mean. The button refers to the bar by its "id",
  // not by its name "Growth".
  std::ofstream(root / "scenes" / "Hud.json") << R"({"objects": [
    {"id": "bar", "name": "Growth", "components": [
      {"type": "Picture", "spriteName": "Test/WidgetBar", "width": 300, "height": 24, "fill": 1,
       "fillAmount": 0.25, "color": "#ff8000", "depth": 4}]},
    {"name": "Pause", "components": [
      {"type": "ColorRect", "width": 80, "height": 80},
      {"type": "TouchArea"},
      {"type": "Button", "pressScale": 0.9, "target": {"ref": "bar", "component": "Picture"}},
      {"type": "Anchor", "side": 2, "pixelOffset": [-50, -50]}],
     "children": [{"name": "Text", "components": [
      {"type": "Label", "text": "II", "fontSize": 48, "alignment": 0, "effect": 2}]}]}
  ]})";
  // The scene gives only the sprite's name, so the sprite has to be in the atlas before the frame
  // is drawn.
  BarSprite();
  // The folder and the scene lookup must both be set up before the load, which finds "Hud" as
  // scenes/Hud.json.
  SetAssetsDir(root);
  InstallAssetScenes(h.engine());
  // Additive, so that what is already there, such as the UI camera made in SetUp, stays. On
  // failure the last log line is printed as the reason.
  ASSERT_TRUE(h.engine().LoadSceneNow("Hud", LoadSceneMode::Additive)) << (h.log.lines.empty() ? "" : h.log.lines.back().text);
  // Nothing below reads the file again, so the assets folder is cleared and the temporary one
  // deleted right after the load.
  SetAssetsDir({});
  fs::remove_all(root);

  Picture* bar = FindObjectOfType<Picture>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->fill, FillMethod::Horizontal);
  EXPECT_FLOAT_EQ(bar->fillAmount, 0.25f);
  // Hex 80 is 128 of 255, and six digits without an alpha pair mean fully opaque.
  EXPECT_EQ(bar->color, Color(1, 128.0f / 255, 0, 1));
  EXPECT_EQ(bar->depth, 4);
  Button* pause = FindObjectOfType<Button>();
  ASSERT_NE(pause, nullptr);
  // The reference reaches a widget on another object, and it takes precedence over the rectangle
  // on the button's own.
  EXPECT_EQ(pause->tintTarget(), bar);
  EXPECT_FLOAT_EQ(pause->pressScale, 0.9f);
  Label* text = FindObjectOfType<Label>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->alignment, TextAlign::Left);
  EXPECT_EQ(text->effect, LabelEffect::Outline);

  h.Step();
  // The anchor acts only when a frame runs, which is why the position is read after the step.
  EXPECT_NEAR(pause->transform().position().x, 667 - 50, 0.01f);
  const DrawnItem* d = Drawn("Test/WidgetBar");
  ASSERT_NE(d, nullptr);
  // A quarter of the 300 set in the scene; the sprite's own width of 200 plays no part.
  EXPECT_NEAR(d->screenRect.width, 75, 0.01f);
}
