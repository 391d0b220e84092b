// Sheets decoded ahead of their first draw: the renderer gets the very pixels it would have read,
// once; anything it can't use (never started, decoded otherwise, unreadable) sends it back to
// reading the file; a scene names its sheets through the sprites it mentions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/data/AssetPaths.h"
#include "platform/render/ImageFile.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/sdl/SdlText.h"
#include "platform/sdl/SheetPrefetch.h"

using namespace murkwell;
namespace fs = std::filesystem;

namespace {

struct Folder {
  fs::path root = fs::temp_directory_path() / ("murkwell_prefetch_" + std::to_string(::getpid()));
  Folder() { fs::create_directories(root / "scenes"); }
  ~Folder() { fs::remove_all(root); }
  // A 3 x 2 sheet of half-transparent colours, so premultiplying changes it.
  fs::path Sheet(const std::string& name, std::uint32_t seed) {
    fs::path file = root / name;
    std::vector<std::uint32_t> px;
    for (std::uint32_t i = 0; i < 6; ++i) px.push_back(0x80000000u | ((seed * 40 + i * 30) << 8) | (i * 41));
    EXPECT_TRUE(WritePng(file, px, 3, 2));
    return file;
  }
};

}  // namespace

TEST(SheetPrefetch, HandsOverTheDecodedPixelsOnceAndOnlyWhenDecodedAsAsked) {
  Folder f;
  fs::path a = f.Sheet("a.png", 1), b = f.Sheet("b.png", 2), c = f.Sheet("c.png", 3);
  fs::path broken = f.root / "broken.png";
  std::ofstream(broken) << "not a png";
  SheetPrefetch::Start({a, b, broken}, /*premultiplied=*/true);
  SheetPrefetch::Start({f.root / "." / "a.png"}, /*premultiplied=*/false);  // already started: skipped

  std::vector<std::uint32_t> want, got;
  int w = 0, h = 0, gw = 0, gh = 0;
  std::string error;
  ASSERT_TRUE(ReadPngPixels(a, want, w, h, true, error)) << error;
  ASSERT_TRUE(SheetPrefetch::Take(a, true, got, gw, gh));
  EXPECT_EQ(got, want);
  EXPECT_EQ(gw, 3);
  EXPECT_EQ(gh, 2);
  EXPECT_FALSE(SheetPrefetch::Take(a, true, got, gw, gh)) << "a sheet is handed over once";

  EXPECT_FALSE(SheetPrefetch::Take(b, false, got, gw, gh)) << "decoded premultiplied, asked straight";
  EXPECT_FALSE(SheetPrefetch::Take(c, true, got, gw, gh)) << "never started";
  EXPECT_FALSE(SheetPrefetch::Take(broken, true, got, gw, gh)) << "unreadable";
}

TEST(SheetPrefetch, DroppedSheetsAreReadAgainByTheRenderer) {
  Folder f;
  fs::path d = f.Sheet("d.png", 4);
  SheetPrefetch::Start({d}, true);
  SheetPrefetch::DropUntaken();
  std::vector<std::uint32_t> got;
  int w = 0, h = 0;
  EXPECT_FALSE(SheetPrefetch::Take(d, true, got, w, h));
}

TEST(SheetPrefetch, ASceneNamesTheSheetsOfItsSpritesAndLooksEachOnceInOrder) {
  Folder f;
  fs::path back = f.Sheet("back.png", 5), ui = f.Sheet("ui.png", 6), fish = f.Sheet("fish.png", 7),
           deeper = f.Sheet("deeper.png", 8);
  // A look names its frames' folder: "Prefetch/Fish" takes fish.png, not the sheet of a sprite
  // one folder further down.
  for (auto [name, file] : {std::pair{"Prefetch/Back", back}, {"Prefetch/Button", ui}, {"Prefetch/Logo", ui},
                            {"Prefetch/Fish/Move_0", fish}, {"Prefetch/Fish/Move_1", fish},
                            {"Prefetch/Fish/Big/Move_0", deeper}}) {
    Sprite s;
    s.name = name;
    s.texture = Texture::Load(file);
    s.width = s.height = 1;
    SpriteAtlas::Add(s);
  }
  std::ofstream(f.root / "scenes" / "Front.json")
      << R"({"objects": [{"sprite": "Prefetch/Button", "name": "Prefetch/Nothing"},)"
      << R"( {"children": [{"image": {"sprite": "Prefetch/Back"}}, {"sprite": "Prefetch/Logo"}]},)"
      << R"( {"look": "Prefetch/Fish"}], "n": 3})";
  std::ofstream(f.root / "scenes" / "Broken.json") << R"({"objects": [)";
  SetAssetsDir(f.root);
  std::vector<fs::path> sheets = SheetPrefetch::SheetsOfScene("Front");
  std::vector<fs::path> none = SheetPrefetch::SheetsOfScene("Broken");
  std::vector<fs::path> missing = SheetPrefetch::SheetsOfScene("Nowhere");
  SetAssetsDir({});
  EXPECT_EQ(sheets, (std::vector<fs::path>{Texture::Load(ui)->file(), Texture::Load(back)->file(),
                                            Texture::Load(fish)->file()}));
  EXPECT_TRUE(none.empty());
  EXPECT_TRUE(missing.empty());
}
