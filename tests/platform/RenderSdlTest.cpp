// The desktop backend drawing for real, into an offscreen SDL window: sprites land where the
// camera puts them, flips mirror them, text leaves ink, and the capture holds the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/sdl/SdlFrontEnd.h"
#include "platform/OffscreenWindow.h"
#include "platform/sdl/SdlText.h"

using namespace murkwell;

namespace {

struct Shot {
  std::vector<std::uint32_t> pixels;
  int width = 0, height = 0;
  // The pixel at (x, y) counted from the top-left, as 0xRRGGBB.
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x] & 0xffffff; }
};

Shot Capture(Renderer& renderer) {
  auto file = std::filesystem::temp_directory_path() / ("murkwell_sdl_" + std::to_string(::getpid()) + ".png");
  Shot p;
  std::string error;
  EXPECT_TRUE(renderer.CaptureNow(file));
  EXPECT_TRUE(ReadPngPixels(file, p.pixels, p.width, p.height, false, error)) << error;
  std::filesystem::remove(file);
  return p;
}

bool Reddish(std::uint32_t c) { return ((c >> 16) & 0xff) > 200 && ((c >> 8) & 0xff) < 40 && (c & 0xff) < 40; }
bool Bluish(std::uint32_t c) { return ((c >> 16) & 0xff) < 40 && ((c >> 8) & 0xff) < 40 && (c & 0xff) > 200; }

}  // namespace

TEST(RenderSdl, DrawsSpritesWhereTheCameraShowsThemFlipsThemAndWritesText) {
  std::string error;
  auto window = OpenOffscreenWindow(320, 180, error);
  if (!window) GTEST_SKIP() << "no offscreen window here: " << error;
  Log::SetEcho(false);
  {
    Engine engine;
    FrontEnd fe = InstallSdlFrontEnd(engine, *window);
    ASSERT_EQ(Screen::width(), 320);

    GameObject& camObject = GameObject::Create("Main Camera");
    camObject.SetTag("MainCamera");
    camObject.transform().SetPosition({0, 0, -10});
    auto& cam = camObject.AddComponent<Camera>();
    cam.orthographicSize = 0.9f;  // 100 pixels per unit
    cam.backgroundColor = Color::Black();

    // Two texels, red then blue, stretched over 1 x 0.5 units (100 x 50 px) around the centre.
    Sprite s;
    s.name = "Test/RedBlue";
    s.texture = Texture::Create(2, 1, {0xffff0000u, 0xff0000ffu});
    s.width = 2;
    s.height = 1;
    s.pixelsPerUnit = 2;
    const Sprite& sprite = SpriteAtlas::Add(s);
    GameObject& go = GameObject::Create("Plank");
    auto& r = go.AddComponent<SpriteRenderer>();
    r.SetSprite(&sprite);

    engine.Step(1.0f / 60);
    Shot p = Capture(*fe.renderer);
    ASSERT_EQ(p.width, 320);
    ASSERT_EQ(p.height, 180);
    EXPECT_TRUE(Reddish(p.At(135, 90))) << std::hex << p.At(135, 90);
    EXPECT_TRUE(Bluish(p.At(185, 90))) << std::hex << p.At(185, 90);
    EXPECT_EQ(p.At(100, 90), 0u) << "outside the sprite: the camera's background";
    EXPECT_EQ(p.At(160, 60), 0u);

    r.SetFlipX(true);
    engine.Step(1.0f / 60);
    p = Capture(*fe.renderer);
    EXPECT_TRUE(Bluish(p.At(135, 90))) << std::hex << p.At(135, 90);
    EXPECT_TRUE(Reddish(p.At(185, 90))) << std::hex << p.At(185, 90);

    // White text under the plank leaves light pixels inside its box and none far from it.
    r.SetEnabled(false);
    DrawItem text = DrawItem::TextAt("MMMM", 0.3f, Matrix4x4::TRS({0, -0.5f, 0}, Quaternion::Identity(), {1, 1, 1}));
    Draw::Submit(text);
    engine.Step(1.0f / 60);
    p = Capture(*fe.renderer);
    int lit = 0;
    for (int y = 125; y < 160; ++y)
      for (int x = 100; x < 220; ++x)
        if (((p.At(x, y) >> 8) & 0xff) > 128) ++lit;
    EXPECT_GT(lit, 200) << "the letters are drawn";
    EXPECT_EQ(p.At(20, 20), 0u);
  }
  SpriteAtlas::Clear();
  Screen::SetSize(Screen::kReferenceWidth, Screen::kReferenceHeight);  // the window set it to its own
}
