// A dark stage: the dark covers everything the world camera shows but a soft round light at the
// player, and the HUD, drawn by the UI camera afterwards, stays lit.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/OffscreenWindow.h"
#include "platform/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Darkness.h"
#include "platform/sdl/SdlText.h"
#include "platform/render/Layers.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/testing/Harness.h"

using namespace murkwell;

namespace {

// A world of one bright sprite, a HUD badge on the UI layer and the light at `at`.
struct DarkStage {
  // The view is 10 units high (orthographicSize 5) on 750 px, so one world unit is 75 px and world
  // (0, 0) is the middle of the screen; the pixel figures in the tests rest on this.
  explicit DarkStage(Vector3 at, float radius) {
    GameObject& cam = GameObject::Create("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().orthographicSize = 5;
    Camera::CreateUICamera();

    white.name = "Test/White";
    white.texture = Texture::Solid(Color::White());
    white.width = white.height = 1;
    white.pixelsPerUnit = 0.05f;  // 20 x 20 units: the whole view
    GameObject& world = GameObject::Create("Reef");
    auto& reef = world.AddComponent<SpriteRenderer>();
    reef.SetSprite(&white);
    reef.SetSortingLayerName("Foreground");
    reef.SetSortingOrder(500);

    badge.name = "Test/Badge";
    badge.texture = Texture::Solid({1, 0, 0, 1});
    badge.width = badge.height = 1;
    badge.pixelsPerUnit = 0.01f;  // 100 x 100 UI units
    GameObject& hud = GameObject::Create("Badge");
    hud.SetLayer(Layers::kUI);
    // On the 1334 x 750 UI the badge spans 17 to 117 px from the left and 25 to 125 px from the
    // top, which is why the window test samples (60, 60).
    hud.transform().SetPosition({-600, 300, 0});  // the UI camera's top-left corner
    hud.AddComponent<SpriteRenderer>().SetSprite(&badge);

    GameObject& player = GameObject::Create("Player");
    player.transform().SetPosition(at);
    light = &player.AddComponent<Darkness>();
    light->radius = radius;
  }
  // Members rather than locals of the constructor, because the renderers are handed their
  // addresses and frames are drawn after it returns.
  Sprite white, badge;
  Darkness* light = nullptr;
};

// Matches at position 0 only, so "Darkness" finds the dark bands as well as "Darkness/Light". The
// pointers refer to the renderer's last frame and are used before the next Step.
std::vector<const DrawnItem*> Named(const Renderer& r, const std::string& prefix) {
  std::vector<const DrawnItem*> out;
  for (const DrawnItem& d : r.lastFrame())
    if (d.label.rfind(prefix, 0) == 0) out.push_back(&d);
  return out;
}

// Position in draw order: a lower index lies underneath. A missing label gives -1, so callers
// assert >= 0 before they cast the result to an index.
int IndexOf(const Renderer& r, const std::string& label) {
  const auto& f = r.lastFrame();
  for (std::size_t i = 0; i < f.size(); ++i)
    if (f[i].label == label) return static_cast<int>(i);
  return -1;
}

// Clips to the 1334 x 750 screen before multiplying. For a rectangle off screen a side comes out
// negative; testing both sides keeps two negatives from making a positive area.
float ScreenArea(const Rect& r) {
  const float w = std::min(r.xMax(), 1334.0f) - std::max(r.xMin(), 0.0f);
  const float h = std::min(r.yMax(), 750.0f) - std::max(r.yMin(), 0.0f);
  return w > 0 && h > 0 ? w * h : 0;
}

TEST(PowerUpDarkness, IsRecordedOverTheWorldAndUnderTheHudCoveringTheScreenOnce) {
  Harness h;
  DarkStage stage({2, 1, 0}, 2);
  h.Step();
  const Renderer& r = *h.renderer();

  const int reef = IndexOf(r, "Test/White"), light = IndexOf(r, "Darkness/Light"), hud = IndexOf(r, "Test/Badge");
  ASSERT_GE(reef, 0);
  ASSERT_GE(light, 0);
  ASSERT_GE(hud, 0);
  EXPECT_LT(reef, light);
  EXPECT_LT(light, hud);
  const int worldCamera = r.lastFrame()[static_cast<std::size_t>(reef)].camera;
  EXPECT_NE(r.lastFrame()[static_cast<std::size_t>(hud)].camera, worldCamera);

  // The light is 4 units (300 px) across around the player; light and dark bands tile the
  // screen with no gap and no overlap.
  const Rect lit = r.lastFrame()[static_cast<std::size_t>(light)].screenRect;
  EXPECT_NEAR(lit.width, 300, 1);
  EXPECT_NEAR(lit.center().x, 667 + 2 * 75, 1);
  // Screen y grows upwards here: a player one unit up is 75 px above the middle, at 450.
  EXPECT_NEAR(lit.center().y, 375 + 1 * 75, 1);
  float covered = 0;
  for (const DrawnItem* d : Named(r, "Darkness")) {
    EXPECT_EQ(d->camera, worldCamera);
    covered += ScreenArea(d->screenRect);
  }
  // The allowance is two full rows of pixels, for rounding where the bands meet.
  EXPECT_NEAR(covered, 1334.0f * 750.0f, 1334.0f * 2);
}

TEST(PowerUpDarkness, ALightOfNoRadiusDarkensTheWholeViewAndALightPartlyOffScreenStillTiles) {
  Harness h;
  DarkStage stage({0, 0, 0}, 0);
  h.Step();
  EXPECT_EQ(Named(*h.renderer(), "Darkness/Light").size(), 0u);
  ASSERT_EQ(Named(*h.renderer(), "Darkness").size(), 1u);

  stage.light->radius = 3;
  // At 75 px a unit the light spans x 1079.5 to 1529.5 and y 487.5 to 937.5, so ScreenArea cuts it
  // at 1334 and 750 and only the visible part counts.
  stage.light->transform().SetPosition({8.5f, 4.5f, 0});  // over the top-right corner
  h.Step();
  float covered = 0;
  for (const DrawnItem* d : Named(*h.renderer(), "Darkness")) covered += ScreenArea(d->screenRect);
  EXPECT_NEAR(covered, 1334.0f * 750.0f, 1334.0f * 2);
}

TEST(PowerUpDarkness, TheLightIsClearInTheMiddleAndFullyDarkAtItsRim) {
  const Texture& t = *Darkness::LightSprite(0.5f).texture;
  // The top byte of a pixel is its alpha: 0 lets the world through, 255 is full dark.
  auto alpha = [&](int x, int y) { return t.pixels()[static_cast<std::size_t>(y) * t.width() + x] >> 24; };
  const int mid = t.width() / 2;
  // With the rim half a width from the middle, width / 5 is 40% of the way out, inside the 0.5
  // passed to LightSprite, and width * 3 / 8 is 75%, in the fade.
  EXPECT_EQ(alpha(mid, mid), 0u);
  EXPECT_EQ(alpha(mid + t.width() / 5, mid), 0u);  // inside the clear half
  EXPECT_GT(alpha(mid + t.width() * 3 / 8, mid), 0u);
  EXPECT_LT(alpha(mid + t.width() * 3 / 8, mid), 255u);
  EXPECT_EQ(alpha(0, 0), 255u);
  EXPECT_EQ(alpha(t.width() - 1, mid), 255u);
}

// The desktop backend draws it: bright at the player, dark far from it, the HUD badge still red.
TEST(PowerUpDarkness, TheWindowShowsTheLightTheDarkAndTheLitHud) {
  std::string error;
  auto window = OpenOffscreenWindow(1334, 750, error);
  if (!window) GTEST_SKIP() << "no offscreen window here: " << error;
  Log::SetEcho(false);
  {
    // The inner block ends first, so the stage, front end and engine are gone before the window
    // they draw into.
    Engine engine;
    FrontEnd fe = InstallSdlFrontEnd(engine, *window);
    DarkStage stage({0, 0, 0}, 3);
    engine.Step(1.0f / 60);
    auto file = std::filesystem::temp_directory_path() / ("murkwell_dark_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(fe.renderer->CaptureNow(file));
    std::vector<std::uint32_t> px;
    int w = 0, hgt = 0;
    ASSERT_TRUE(ReadPngPixels(file, px, w, hgt, false, error)) << error;
    std::filesystem::remove(file);
    auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y) * w + x] & 0xffffff; };
    auto green = [](std::uint32_t c) { return (c >> 8) & 0xff; };
    EXPECT_GT(green(at(667, 375)), 240u) << "the player's light";
    EXPECT_LT(green(at(1200, 600)), 40u) << "the dark far away";
    EXPECT_LT(green(at(667 + 3 * 75 - 8, 375)), green(at(667 + 75, 375))) << "the light fades to its rim";
    // Red above 240 rules out the dark, and green below 20 rules out the white sprite, whose red
    // is high as well.
    const std::uint32_t badge = at(60, 60);
    EXPECT_GT(badge >> 16, 240u) << "the HUD stays lit: " << std::hex << badge;
    EXPECT_LT(green(badge), 20u);
  }
}

}  // namespace
