// A small screen built from the UI kit: an options panel with a title, two switches, a growth bar
// at 60 %, a play button, a grid of six icons, a scrolling row of stage tiles and a pause button
// held at the top-right corner. The test checks how it lays out on the reference screen and on a
// wide one.
//
// To look at it: MURKWELL_UI_LOOK=/tmp/ui.png xvfb-run -a ./murkwell_tests --gtest_filter='UiLook.*'
// also draws it in a window and saves the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Transform.h"
#include "platform/device/Services.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/testing/Harness.h"
#include "platform/ui/Anchor.h"
#include "platform/ui/Button.h"
#include "platform/ui/Grid.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Scroller.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchArea.h"
#include "platform/ui/Ui.h"

using namespace murkwell;

namespace {

Picture& AddPicture(GameObject& go, const std::string& sprite, int depth, Vector2 size = {}) {
  auto& p = go.AddComponent<Picture>();
  p.spriteName = sprite;
  p.depth = depth;
  if (size.x > 0) {
    p.SetSize(size);
    p.sliced = true;
  } else {
    p.MakePixelPerfect();
  }
  return p;
}

GameObject& Child(const std::string& name, Transform& parent, Vector2 at) {
  GameObject& go = GameObject::Create(name, &parent);
  go.transform().SetLocalPosition({at.x, at.y, 0});
  return go;
}

Label& AddLabel(GameObject& go, const std::string& text, float size, int depth, Color color = Color::White()) {
  auto& l = go.AddComponent<Label>();
  l.text = text;
  l.fontSize = size;
  l.depth = depth;
  l.color = color;
  l.effect = LabelEffect::Shadow;
  l.effectColor = {0, 0.1f, 0.2f, 0.6f};
  l.MakePixelPerfect();
  return l;
}

struct Demo {
  Picture* growthFill = nullptr;
  Grid* icons = nullptr;
  Scroller* stages = nullptr;
  GameObject* pause = nullptr;
};

Demo BuildDemo() {
  Demo d;
  Camera::CreateUICamera();
  GameObject& root = GameObject::Create("UIRoot");
  root.AddComponent<ColorRect>().SetSize({3000, 750});
  root.GetComponent<ColorRect>()->color = {0.05f, 0.25f, 0.42f, 1};
  root.GetComponent<ColorRect>()->depth = -100;

  // The options panel, on the left.
  GameObject& options = Child("Options", root.transform(), {-330, -20});
  options.AddComponent<Panel>().depth = 1;
  AddPicture(options, "UI/Panel", 0, {560, 460});
  GameObject& ribbon = Child("Ribbon", options.transform(), {0, 215});
  AddPicture(ribbon, "UI/Ribbon", 1, {420, 88});
  AddLabel(Child("Title", ribbon.transform(), {0, 8}), "OPTIONS", 44, 2);

  const char* switches[] = {"Sound", "Music"};
  for (int i = 0; i < 2; ++i) {
    GameObject& sw = Child(std::string(switches[i]) + "Toggle", options.transform(), {-150 + 150.0f * i, 80});
    AddPicture(sw, std::string("UI/Toggle_") + switches[i] + "_Off", 1);
    sw.AddComponent<TouchArea>();
    GameObject& on = Child("On", sw.transform(), {0, 0});
    auto& mark = AddPicture(on, std::string("UI/Toggle_") + switches[i] + "_On", 2);
    auto& toggle = sw.AddComponent<Toggle>();
    toggle.checkmark = Ref<Widget>(&mark);
    toggle.Set(i == 0);
  }
  AddLabel(Child("Vibrate", options.transform(), {150, 80}), "Buzz", 36, 2, {1, 0.9f, 0.4f, 1});

  GameObject& bar = Child("GrowthBar", options.transform(), {0, -40});
  AddPicture(bar, "UI/Bar_Frame", 1, {420, 48});
  GameObject& fill = Child("Fill", bar.transform(), {0, 0});
  d.growthFill = &AddPicture(fill, "UI/Bar_Growth_Fill", 2, {400, 32});
  d.growthFill->fill = FillMethod::Horizontal;
  d.growthFill->fillAmount = 0.6f;
  AddLabel(Child("Caption", bar.transform(), {0, 46}), "Growth 60%", 28, 2);

  GameObject& play = Child("Play", options.transform(), {0, -150});
  AddPicture(play, "UI/Button_Play", 1);
  play.AddComponent<TouchArea>();
  play.AddComponent<Button>().pressScale = 0.92f;

  // Six icons in rows of three, top right.
  GameObject& grid = Child("Icons", root.transform(), {300, 200});
  d.icons = &grid.AddComponent<Grid>();
  d.icons->cellWidth = 100;
  d.icons->cellHeight = 90;
  d.icons->maxPerLine = 3;
  d.icons->pivot = {0.5f, 0.5f};
  const char* icons[] = {"PearlWhite", "PearlBlack", "StarFish", "Fish", "Clock", "Warning"};
  for (const char* icon : icons) AddPicture(Child(icon, grid.transform(), {}), std::string("UI/Icon_") + icon, 3);

  // A row of stage tiles scrolling inside a clipped strip, bottom right.
  AddPicture(Child("StagesBack", root.transform(), {300, -180}), "UI/Panel_Dark", 0, {500, 210});
  GameObject& strip = Child("Stages", root.transform(), {300, -180});
  auto& clip = strip.AddComponent<Panel>();
  clip.depth = 2;
  clip.clipping = true;
  clip.clipSize = {460, 200};
  strip.AddComponent<TouchArea>().size = {460, 170};
  GameObject& content = Child("Content", strip.transform(), {0, 0});
  d.stages = &strip.AddComponent<Scroller>();
  d.stages->content = Ref<Transform>(&content.transform());
  d.stages->movement = Scroller::Movement::Horizontal;
  d.stages->centerOnChild = true;
  for (int i = 0; i < 8; ++i) {
    GameObject& tile = Child("Stage" + std::to_string(i + 1), content.transform(), {150.0f * i, 0});
    AddPicture(tile, i == 2 ? "UI/Tile_Current" : i < 2 ? "UI/Tile_Unlocked" : "UI/Tile_Locked", 1);
    if (i <= 2) AddLabel(Child("Number", tile.transform(), {0, 0}), std::to_string(i + 1), 48, 2);
  }
  d.stages->CenterOn(content.transform().GetChild(2));

  // Pause, held at the top-right corner.
  d.pause = &GameObject::Create("Pause", &root.transform());
  AddPicture(*d.pause, "UI/Button_Pause", 5);
  auto& anchor = d.pause->AddComponent<Anchor>();
  anchor.side = Anchor::Side::TopRight;
  anchor.pixelOffset = {-80, -80};
  return d;
}

std::vector<const DrawnItem*> Named(const Renderer& r, const std::string& prefix) {
  std::vector<const DrawnItem*> out;
  for (const DrawnItem& d : r.lastFrame())
    if (d.label.rfind(prefix, 0) == 0) out.push_back(&d);
  return out;
}

}  // namespace

TEST(UiLook, DemoScreenLaysOutOnReferenceAndWideScreens) {
  Harness h;
  if (!SpriteAtlas::TryFind("UI/Panel")) GTEST_SKIP() << "no painted UI kit in this build";
  Demo d = BuildDemo();

  for (auto [width, height] : {std::pair{1334, 750}, std::pair{2436, 1125}}) {
    h.SetScreenSize(width, height);
    h.StepSeconds(2);  // the stage row springs to its centre tile
    const Renderer& r = *h.renderer();
    float ppu = static_cast<float>(height) / 750;  // screen pixels per UI unit

    // The bar shows 60 % of its 400 units.
    auto fill = Named(r, "UI/Bar_Growth_Fill");
    ASSERT_EQ(fill.size(), 1u);
    EXPECT_NEAR(fill[0]->screenRect.width, 240 * ppu, 0.5f);

    // Six icons, two rows of three, none overlapping.
    auto icons = Named(r, "UI/Icon_");
    ASSERT_EQ(icons.size(), 6u);
    for (std::size_t i = 0; i < icons.size(); ++i)
      for (std::size_t j = i + 1; j < icons.size(); ++j)
        EXPECT_FALSE(icons[i]->screenRect.Overlaps(icons[j]->screenRect)) << icons[i]->label << " / " << icons[j]->label;
    EXPECT_NEAR(icons[3]->screenRect.center().x, icons[0]->screenRect.center().x, 1.0f) << "second row under the first";

    // The stage row: the current tile in the middle of the strip, the far ones clipped away.
    EXPECT_EQ(d.stages->centeredChild()->name(), "Stage3");
    Vector2 stripCentre = Ui::WorldToScreen(d.stages->transform().position());
    auto current = Named(r, "UI/Tile_Current");
    ASSERT_EQ(current.size(), 1u);
    EXPECT_NEAR(current[0]->screenRect.center().x, stripCentre.x, 0.5f);
    EXPECT_EQ(Named(r, "UI/Tile_").size(), 3u) << "the tiles beyond its neighbours are clipped out";

    // The pause button in the top-right corner, 80 units in from both edges.
    auto pause = Named(r, "UI/Button_Pause");
    ASSERT_EQ(pause.size(), 1u);
    EXPECT_NEAR(pause[0]->screenRect.center().x, static_cast<float>(width) - 80 * ppu, 0.5f);
    EXPECT_NEAR(pause[0]->screenRect.center().y, static_cast<float>(height) - 80 * ppu, 0.5f);

    // Everything on screen.
    for (const DrawnItem& item : r.lastFrame()) {
      if (item.label == "UIRoot") continue;
      EXPECT_GE(item.screenRect.xMin(), 0) << item.label;
      EXPECT_LE(item.screenRect.xMax(), static_cast<float>(width)) << item.label;
      EXPECT_GE(item.screenRect.yMin(), 0) << item.label;
      EXPECT_LE(item.screenRect.yMax(), static_cast<float>(height)) << item.label;
    }
  }

  // Optionally, the real picture.
  const char* out = std::getenv("MURKWELL_UI_LOOK");
  if (!out) return;
  std::string error;
  SdlWindow::Options options;
  options.width = 1334;
  options.height = 750;
  options.vsync = false;
  auto window = SdlWindow::Open(options, error);
  ASSERT_NE(window, nullptr) << error;
  {
    Engine engine;
    InstallHeadlessServices(engine);
    FrontEnd fe = InstallSdlFrontEnd(engine, *window);
    BuildDemo();
    for (int i = 0; i < 120; ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(fe.renderer->CaptureNow(out));
  }
}
