// The sprite painter as the build uses it: the atlas and the animation index agree with the
// sheets, every creature, item and screen piece the game draws is there with the states it
// plays, and a faulty recipe stops the paint with its file and place, leaving the old output.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The sheet's pixels are read back with the desktop library's PNG reader, there when it is built.
#if defined(MURKWELL_HAVE_DESKTOP_SERVICES)
#include "platform/sdl/SdlText.h"
#define MURKWELL_TEST_SHEET_PIXELS 1
#endif

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The FaultyRecipe tests run this program on recipes of their own in a temporary folder; the
// PaintedSprites tests only read what the build has already painted into kSprites.
const fs::path kPaint = fs::path(MURKWELL_BINARY_DIR) / "tools" / "paint" / "murkwell_paint";
const fs::path kSprites = fs::path(MURKWELL_GENERATED_DIR) / "Sprites";

// A status of -1 means there is no exit code to report: the pipe did not open, or the painter
// ended by a signal.
struct PaintRun {
  int status = -1;
  std::string output;
};

// Runs the painter through a shell and waits for it. The shell splits `args`, so callers quote
// their paths, and 2>&1 folds the error stream into `output`, where the tests look for messages.
PaintRun Paint(const std::string& args) {
  // Leak reports of the font libraries are not the painter's to answer for.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 \"" + kPaint.string() + "\" " + args + " 2>&1";
  PaintRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> chunk{};
  size_t n;
  while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) run.output.append(chunk.data(), n);
  // The output is read to its end before the pipe is closed, so the painter is not cut off while
  // still writing. What pclose returns is a wait status, which has to be unpacked to get the exit
  // code.
  int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// A file that cannot be opened is first reported by name; the parse then throws on the empty
// input, and that ends the test.
json ReadJson(const fs::path& p) {
  std::ifstream in(p);
  EXPECT_TRUE(in) << p;
  return json::parse(in);
}

// Width and height from a PNG's header chunk.
std::pair<int, int> PngSize(const fs::path& p) {
  // The 24 bytes are the 8-byte signature, the length and type of the first chunk (4 bytes each),
  // then width at 16 and height at 20. A missing, short or foreign file gives {0, 0}, so callers
  // test for a width above 0.
  std::ifstream in(p, std::ios::binary);
  std::array<unsigned char, 24> h{};
  in.read(reinterpret_cast<char*>(h.data()), h.size());
  if (!in || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
  // PNG stores numbers with the high byte first: 00 00 10 00 is 0x1000, which is 4096.
  auto be = [&](size_t at) { return (h[at] << 24) | (h[at + 1] << 16) | (h[at + 2] << 8) | h[at + 3]; };
  return {be(16), be(20)};
}

// Reads both JSON files once and shares them among the tests of the suite. They are not const, so
// indexing a missing key would add a null entry; that is why a look is checked with contains
// before animations_ is indexed by it.
class PaintedSprites : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    atlas_ = ReadJson(kSprites / "atlas.json");
    animations_ = ReadJson(kSprites / "animations.json");
  }
  static json atlas_, animations_;
};
json PaintedSprites::atlas_, PaintedSprites::animations_;

// The first loop checks each sprite against its own sheet and gathers the rectangles by sheet; the
// second compares every pair on a sheet. Sheet sizes are kept in a map so that each PNG header is
// read once, however many sprites lie on it.
TEST_F(PaintedSprites, EverySpriteLiesOnItsSheetWithoutOverlap) {
  ASSERT_EQ(atlas_["pixelsPerUnit"], 100);
  std::map<std::string, std::pair<int, int>> sheets;
  std::map<std::string, std::vector<std::array<int, 4>>> placed;
  for (auto& [name, s] : atlas_["sprites"].items()) {
    std::string sheet = s["sheet"];
    if (!sheets.count(sheet)) sheets[sheet] = PngSize(kSprites / sheet);
    auto [w, h] = sheets[sheet];
    ASSERT_GT(w, 0) << sheet << " is not a PNG";
    EXPECT_LE(w, 4096);
    EXPECT_LE(h, 4096);
    int x = s["x"], y = s["y"], sw = s["w"], sh = s["h"];
    // The far edge may touch the sheet's edge: a sprite at x 96 with width 4 just fits a sheet 100
    // wide.
    EXPECT_TRUE(x >= 0 && y >= 0 && sw > 0 && sh > 0 && x + sw <= w && y + sh <= h) << name << " falls off " << sheet;
    double px = s["pivot"][0], py = s["pivot"][1];
    EXPECT_TRUE(px >= 0 && px <= 1 && py >= 0 && py <= 1) << name;
    EXPECT_GT(s["ppu"].get<double>(), 0) << name;
    placed[sheet].push_back({x, y, sw, sh});
  }
  for (auto& [sheet, rects] : placed)
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const auto &a = rects[i], &b = rects[j];
        // Two rectangles are apart when one ends before the other begins on either axis. Touching
        // counts as apart: x 0 with width 10 beside x 10 gives 10 <= 10.
        bool apart = a[0] + a[2] <= b[0] || b[0] + b[2] <= a[0] || a[1] + a[3] <= b[1] || b[1] + b[3] <= a[1];
        ASSERT_TRUE(apart) << "two sprites overlap on " << sheet;
      }
}

#ifdef MURKWELL_TEST_SHEET_PIXELS
// A world's backdrop tiles side by side; on screen the edge texels are smoothed with their
// neighbours on the sheet, so the columns beside a tile must be its own other edge, or every tile
// edge shows a faint seam of the empty gap between sprites.
TEST_F(PaintedSprites, BackdropTilesCarryTheirOtherEdgeBesideThem) {
  struct Page {
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
  };
  std::map<std::string, Page> sheets;
  // Counts the tiles looked at, so that a change in sprite names cannot turn this into a test that
  // passes without comparing anything.
  int checked = 0;
  for (auto& [name, s] : atlas_["sprites"].items()) {
    // Only names of exactly three parts count as tiles: Background/Reef/Far has two slashes and is
    // taken, while a name with a further part is skipped.
    if (name.rfind("Background/", 0) != 0 || std::count(name.begin(), name.end(), '/') != 2) continue;
    const std::string sheet = s["sheet"];
    if (!sheets.count(sheet)) {
      std::string error;
      // The map entry is made first and filled in place, so a sheet is decoded once and its pixels
      // are not copied.
      Page& page = sheets[sheet];
      ASSERT_TRUE(murkwell::ReadPngPixels(kSprites / sheet, page.pixels, page.w, page.h, false, error))
          << sheet << ": " << error;
    }
    const Page& img = sheets[sheet];
    const int pageW = img.w;
    // Pixels lie row after row: on a page 10 wide, (3, 2) is index 23. The row is widened before
    // the multiplication so the index is computed as a size_t.
    const auto at = [&](int x, int y) { return img.pixels[static_cast<std::size_t>(y) * img.w + x]; };
    const int x = s["x"], y = s["y"], w = s["w"], h = s["h"];
    // Samples about 16 rows instead of all: a tile 1000 high steps by 62 and checks 17. Below 16
    // rows the division gives 0, and without the max the loop would never advance.
    for (int row = y; row < y + h; row += std::max(1, h / 16)) {
      // A tile at the sheet's border has no column on that side to compare. Otherwise the column
      // just right of the tile must repeat its first column, and the one just left of it its last.
      if (x + w < pageW) {
        ASSERT_EQ(at(x + w, row), at(x, row)) << name << ": right of the tile, row " << row;
      }
      if (x > 0) {
        ASSERT_EQ(at(x - 1, row), at(x + w - 1, row)) << name << ": left of the tile, row " << row;
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 0) << "no backdrop tiles in the atlas";
}
#endif

// The animation index maps a look to its states, and a state to its frames, fps and optional
// `next`. This test ties it to the atlas: each frame must be a sprite there, and `next` must name
// a state of the same look, since it is looked up among those states.
TEST_F(PaintedSprites, AnimationFramesExistAndShareOneBox) {
  const json& sprites = atlas_["sprites"];
  for (auto& [look, states] : animations_.items()) {
    for (auto& [state, a] : states.items()) {
      // Fatal, because the first frame is read below as the measure for the others in this state.
      ASSERT_FALSE(a["frames"].empty()) << look << " " << state;
      EXPECT_GT(a["fps"].get<double>(), 0);
      if (a.contains("next")) {
        EXPECT_TRUE(states.contains(a["next"].get<std::string>())) << look << " " << state;
      }
      const json& first = sprites[a["frames"][0].get<std::string>()];
      for (const auto& f : a["frames"]) {
        ASSERT_TRUE(sprites.contains(f.get<std::string>())) << f;
        const json& s = sprites[f.get<std::string>()];
        // Frames of one look line up: same size, same pivot.
        EXPECT_EQ(s["w"], first["w"]) << f;
        EXPECT_EQ(s["pivot"], first["pivot"]) << f;
      }
    }
  }
}

TEST_F(PaintedSprites, FishHaveTheStatesTheGamePlays) {
  const std::vector<std::string> kinds = {"ButterflyFish", "Herring",      "Boxfish", "CoralCod",
                                          "QueenTriggerfish", "Pompano",   "Barracuda", "Tuna",
                                          "LeopardShark", "HumpheadWrasse", "Player"};
  // Eleven kinds in three sizes make 33 looks. The look itself is asserted, since its states are
  // indexed next; a missing state is only noted, so one run lists all that are absent.
  for (const auto& kind : kinds)
    for (const char* size : {"Small", "Normal", "Big"}) {
      std::string look = "Fish/" + kind + "/" + size;
      ASSERT_TRUE(animations_.contains(look)) << look;
      for (const char* state : {"Move_01", "Turn_01", "Eat_01", "Attack_01"})
        EXPECT_TRUE(animations_[look].contains(state)) << look << " " << state;
      EXPECT_TRUE(animations_[look]["Move_01"]["loop"].get<bool>()) << look;
      EXPECT_EQ(animations_[look]["Eat_01"]["next"], "Move_01") << look;
    }
  // Growing up is a new look, not the same picture scaled: a bigger size is painted bigger.
  const json& s = atlas_["sprites"];
  // `w` counts pixels on the sheet and shrinks with a look's density, so the comparison needs the
  // three sizes painted at the same density. A look drawn 300 wide at density 0.5 would count as
  // 150.
  EXPECT_LT(s["Fish/Tuna/Small/Move_01_0"]["w"], s["Fish/Tuna/Normal/Move_01_0"]["w"]);
  EXPECT_LT(s["Fish/Tuna/Normal/Move_01_0"]["w"], s["Fish/Tuna/Big/Move_01_0"]["w"]);

  struct Special {
    const char* look;
    std::vector<const char*> states;
  };
  // Looks that need states beyond the common four, or that do not come in the three sizes. Add an
  // entry here when play starts to use another state of such a look.
  const std::vector<Special> specials = {
      {"Fish/Player/Normal", {"Suck_01", "Move_02", "Turn_02", "Eat_02", "Suck_02"}},
      {"Fish/Puffer/Normal", {"Defense_01", "BackToNormal_01"}},
      {"Fish/CutterFish/Normal", {"Attack_01"}},
      {"Fish/PoisonFish/Normal", {"Move_01"}},
      {"Fish/Monster/Monster", {"Move_01", "Eat_01"}},
      {"Fish/Boss/Body", {"Move_01", "Turn_01", "Eat_01"}},
      {"Fish/Boss/Tail", {"Move_01"}},
      {"Creature/Pelican", {"Move_01", "Attack_01", "Turn_01"}},
      {"Creature/Mermaid", {"Move_01"}},
      {"Creature/JellyFish", {"Move_01"}},
      {"Item/Oyster", {"Open", "Close"}},
      {"Effect/Explosion", {"Explode"}},
  };
  for (const auto& sp : specials) {
    ASSERT_TRUE(animations_.contains(sp.look)) << sp.look;
    for (const char* st : sp.states) EXPECT_TRUE(animations_[sp.look].contains(st)) << sp.look << " " << st;
  }
  EXPECT_EQ(animations_["Fish/Puffer/Normal"]["BackToNormal_01"]["next"], "Move_01");
  // The second set of player states stays closed: eating in Eat_02 leads back to Move_02, not to
  // Move_01.
  EXPECT_EQ(animations_["Fish/Player/Normal"]["Eat_02"]["next"], "Move_02");
  // The boss's tail hangs at its joint: its pivot is where the body's tail anchor is.
  EXPECT_TRUE(s["Fish/Boss/Body/Move_01_0"]["anchors"].contains("tail"));
  EXPECT_TRUE(s["Fish/Boss/Tail/Move_01_0"]["anchors"].contains("joint"));
  EXPECT_NEAR(s["Fish/Boss/Tail/Move_01_0"]["anchors"]["joint"][0].get<double>(), 0.0, 1e-3);
}

TEST_F(PaintedSprites, ItemsEffectsSceneryAndScreenPiecesArePainted) {
  const json& s = atlas_["sprites"];
  const std::vector<std::string> stills = {
      "Item/Lure", "Effect/Bubble", "Effect/Star", "Effect/Chomp", "Effect/Warning", "Effect/Arrow", "Effect/Shield",
      "Effect/StunImg", "Effect/Yummy", "Effect/Flourish_Small", "Effect/Flourish_Normal", "Effect/Flourish_Big",
      "UI/Button_Play", "UI/Button_Pause", "UI/Button_Resume", "UI/Button_Retry", "UI/Button_Home", "UI/Button_Next",
      "UI/Button_Continue", "UI/Toggle_Sound_On", "UI/Toggle_Sound_Off", "UI/Toggle_Music_On", "UI/Toggle_Music_Off",
      "UI/Toggle_Vibration_On", "UI/Toggle_Vibration_Off", "UI/Tile_Locked", "UI/Tile_Unlocked", "UI/Joystick_Base",
      "UI/Joystick_Knob", "UI/Bar_Frame", "UI/Bar_Growth_Fill", "UI/Bar_Ability_Fill", "UI/Panel", "UI/Star_Full",
      "UI/Star_Empty"};
  // These are single pictures, so the atlas holds them under the bare look name, without the state
  // and frame number that animated ones carry.
  for (const auto& name : stills) EXPECT_TRUE(s.contains(name)) << name;
  // Pickups, mines, pearls and the balloon glint (or blink) in a looping Idle state.
  for (const char* item : {"StunItem", "SpeedUp", "Boom", "Fury", "Shield", "Time", "Mushroom", "ExpandLight",
                           "FishBait", "StarFish", "Pearl_White", "Pearl_Black", "Balloon"})
    EXPECT_TRUE(s.contains(std::string("Item/") + item + "/Idle_7")) << item;
  // E occurs in all three words, so one letter serves to show that each word was painted letter by
  // letter.
  for (const char* word : {"Title", "Clear", "GameOver"})
    EXPECT_TRUE(s.contains(std::string("UI/") + word + "/Letter_E")) << word;
  // The distinct letters of the title; the second L needs no entry of its own.
  for (const char* letter : {"M", "U", "R", "K", "W", "E", "L"}) EXPECT_TRUE(s.contains(std::string("UI/Title/Letter_") + letter));

  // Scenery: far layers cover 20 x 10 units exactly so they tile; near layers are as wide.
  for (const char* place : {"Reef", "Kelp", "Deep"}) {
    const json& far = s[std::string("Background/") + place + "/Far"];
    const json& near = s[std::string("Background/") + place + "/Near"];
    // Pixels over pixels per unit give the size in units: 2000 / 100 is 20, for instance. A
    // reduced density lowers `w` but leaves `ppu`, so these checks hold only for layers painted at
    // full density.
    EXPECT_DOUBLE_EQ(far["w"].get<double>() / far["ppu"].get<double>(), 20.0) << place;
    EXPECT_DOUBLE_EQ(far["h"].get<double>() / far["ppu"].get<double>(), 10.0) << place;
    EXPECT_DOUBLE_EQ(near["w"].get<double>() / near["ppu"].get<double>(), 20.0) << place;
  }
  // UI art is measured in UI units and stretchable pieces say where they may stretch.
  EXPECT_EQ(s["UI/Button_Play"]["ppu"], 1.0);
  // Four numbers, one for each side of the nine-slice.
  EXPECT_EQ(s["UI/Panel"]["border"].size(), 4u);
}

// Every picture the screens between stages and the HUD name by sprite is one that was painted.
TEST_F(PaintedSprites, EveryPictureTheScreensNameIsPainted) {
  const fs::path assets(MURKWELL_ASSETS_DIR);
  std::vector<fs::path> files = {assets / "scenes/Title.json", assets / "scenes/SelectScene.json",
                                 assets / "scenes/LoadingScene.json"};
  // Templates are found by walking their folder, so a new one is covered without a change here; a
  // new scene has to be added to the list above.
  for (const auto& entry : fs::recursive_directory_iterator(assets / "templates"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Visits every object and array at any depth. It is a std::function because the lambda has to
  // call itself by name, which a plain `auto` lambda cannot do while it is being defined.
  std::function<void(const json&, const fs::path&)> walk = [&](const json& j, const fs::path& file) {
    if (j.is_object()) {
      if (j.contains("type") && j["type"] == "Picture" && j.contains("spriteName") && j["spriteName"].is_string()) {
        const std::string name = j["spriteName"];
        // An empty name asks for no sprite and is passed over. The walk goes on into the object's
        // members either way, so pictures nested in a picture are checked too.
        if (!name.empty()) {
          EXPECT_TRUE(atlas_["sprites"].contains(name)) << file.filename() << " names " << name;
        }
      }
      for (auto& [key, value] : j.items()) walk(value, file);
    } else if (j.is_array()) {
      for (const json& value : j) walk(value, file);
    }
  };
  for (const fs::path& file : files) walk(ReadJson(file), file);
}

// Gives each test a fresh recipe folder and output folder. The process id in the name keeps
// parallel runs apart, and SetUp clears the folder first in case an ended process with the same id
// left one behind.
class FaultyRecipe : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("murkwell_paint_test_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "recipes" / "fish");
    fs::create_directories(dir_ / "out");
    std::ofstream(dir_ / "out" / "atlas.json") << "{\"earlier\": true}\n";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Replaces the whole recipe. The temporary stream closes at the end of the statement, so the
  // text is on disk before the painter starts.
  void Write(const std::string& text) { std::ofstream(dir_ / "recipes" / "fish" / "bad.json") << text; }
  std::string Atlas() {
    std::ifstream in(dir_ / "out" / "atlas.json");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(FaultyRecipe, StopsWithFileAndPlaceAndKeepsTheOldOutput) {
  // A recipe with one fault, and the pieces of text that must all turn up in the painter's output:
  // the file, and then the look, parameter or value at fault.
  struct Case {
    const char* recipe;
    std::vector<const char*> mentions;
  };
  const std::vector<Case> cases = {
      {R"({"painter": "fish", "sheet": "F", "looks": [{"name": "Fish/A", "params": {"tail": {"type": "forked"}}}]})",
       {"fish/bad.json", "Fish/A", "params.tail.type", "forked"}},
      {R"({"painter": "fish", "sheet": "F", "looks": [{"name": "Fish/A", "params": {"length": "2 * $nope"}}]})",
       {"fish/bad.json", "params.length", "$nope"}},
      {R"({"painter": "fish", "sheet": "F", "looks": [{"name": "Fish/A", "states": "swimming"}]})",
       {"fish/bad.json", "swimming"}},
      {R"({"painter": "shapes", "sheet": "F", "looks": [{"name": "A", "params": {"shapes": [{"circle": [0, 0]}]}}]})",
       {"fish/bad.json", "shapes[0].circle"}},
      {R"({"painter": "fish", "sheet": "F", "looks": [{"name": "Fish/A"}, {"name": "Fish/A"}]})",
       {"fish/bad.json", "already exists"}},
      {R"({"painter": "fish", "looks": [ {"name": )", {"fish/bad.json", "not valid JSON"}},
      {R"({"painter": "fish", "sheet": "F", "density": 0, "looks": [{"name": "Fish/A"}]})", {"fish/bad.json", "Fish/A", "density"}},
      {R"({"painter": "fish", "sheet": "F", "looks": [{"name": "Fish/A", "density": 1.5}]})", {"fish/bad.json", "Fish/A", "density"}},
  };
  // Each case overwrites bad.json, so the painter sees one faulty recipe at a time. The output
  // folder is kept between cases, and the atlas must still hold its first text after the last of
  // them.
  for (const auto& c : cases) {
    Write(c.recipe);
    PaintRun run = Paint("--recipes \"" + (dir_ / "recipes").string() + "\" --out \"" + (dir_ / "out").string() + "\"");
    EXPECT_NE(run.status, 0) << c.recipe;
    for (const char* m : c.mentions) EXPECT_NE(run.output.find(m), std::string::npos) << m << " not in: " << run.output;
    EXPECT_EQ(Atlas(), "{\"earlier\": true}\n") << "a failed paint replaced the atlas";
  }
}

TEST_F(FaultyRecipe, AGoodRecipePaintsItsStates) {
  Write(R"({"painter": "fish", "sheet": "F", "looks": [{"name": "Fish/A", "states": {
      "Move_01": {"frames": 3, "fps": 9, "vars": {"swim": "$t"}},
      "Eat_01": {"frames": 2, "loop": false, "next": "Move_01", "vars": {"mouth": [1, 0]}}}}]})");
  PaintRun run = Paint("-q --recipes \"" + (dir_ / "recipes").string() + "\" --out \"" + (dir_ / "out").string() + "\"");
  ASSERT_EQ(run.status, 0) << run.output;
  json atlas = ReadJson(dir_ / "out" / "atlas.json");
  json anim = ReadJson(dir_ / "out" / "animations.json");
  // One sprite for each frame and nothing else: 3 of Move_01 and 2 of Eat_01.
  EXPECT_EQ(atlas["sprites"].size(), 5u);
  EXPECT_EQ(anim["Fish/A"]["Move_01"]["frames"].size(), 3u);
  EXPECT_EQ(anim["Fish/A"]["Move_01"]["fps"], 9.0);
  EXPECT_EQ(anim["Fish/A"]["Eat_01"]["next"], "Move_01");
  EXPECT_EQ(PngSize(dir_ / "out" / "F.png").first > 0, true);
  // An eating frame opens the mouth, so it is not the same picture as a swimming one.
  EXPECT_NE(atlas["sprites"]["Fish/A/Eat_01_0"]["anchors"]["mouth"], atlas["sprites"]["Fish/A/Move_01_0"]["anchors"]["mouth"]);
}

// A look painted at a lower density covers the same ground in the world with fewer pixels: its
// box as drawn, its ppu, pivot and anchors are those it has at full density (so play, which goes
// by them, cannot tell), and a nine-slice border keeps its drawn px.
TEST_F(FaultyRecipe, ADensityPaintsFewerPixelsOverTheSameGround) {
  // A is the full-density measure, B shares its sheet at half density and C goes to another sheet
  // at 0.8. All three have the same default shape, so any difference in the atlas comes from
  // density.
  Write(R"({"painter": "fish", "sheet": "F", "looks": [{"name": "Fish/A"}, {"name": "Fish/B", "density": 0.5},
      {"name": "Fish/C", "sheet": "G", "density": 0.8}]})");
  // Sets density for the whole recipe instead of for one look, and paints onto sheet G, which a
  // look of the other recipe file uses as well.
  std::ofstream(dir_ / "recipes" / "fish" / "panel.json") << R"({"painter": "shapes", "sheet": "G", "ppu": 1, "density": 0.5,
      "looks": [{"name": "UI/P", "border": [40, 40, 40, 40], "params": {"canvas": [0, 0, 200, 100],
                 "shapes": [{"rect": [0, 0, 200, 100], "fill": "#ffffff"}]}}]})";
  PaintRun run = Paint("-q --recipes \"" + (dir_ / "recipes").string() + "\" --out \"" + (dir_ / "out").string() + "\"");
  ASSERT_EQ(run.status, 0) << run.output;
  // Copies the sprites out, because the parsed file is a temporary that is gone after this
  // statement; the references below point into the copy.
  const json sprites = ReadJson(dir_ / "out" / "atlas.json")["sprites"];
  const json& a = sprites["Fish/A"];
  EXPECT_FALSE(a.contains("drawn")) << "a look at full density says nothing more";
  for (const auto& [name, density] : std::vector<std::pair<std::string, double>>{{"Fish/B", 0.5}, {"Fish/C", 0.8}}) {
    const json& b = sprites[name];
    EXPECT_EQ(b["drawn"], json::array({a["w"], a["h"]})) << name;
    // The one pixel of tolerance allows for rounding: 101 pixels at density 0.5 come to 50.5, and
    // both 50 and 51 pass.
    EXPECT_NEAR(b["w"].get<double>(), a["w"].get<double>() * density, 1) << name;
    EXPECT_NEAR(b["h"].get<double>(), a["h"].get<double>() * density, 1) << name;
    EXPECT_EQ(b["ppu"], a["ppu"]) << name;
    EXPECT_EQ(b["pivot"], a["pivot"]) << name;
    EXPECT_EQ(b["anchors"], a["anchors"]) << name;
  }
  EXPECT_EQ(sprites["Fish/C"]["sheet"], "G.png");
  // The canvas of 200 x 100 at density 0.5 leaves exactly 100 x 50 pixels, while `drawn` and
  // `border` keep the numbers of the full size.
  const json& panel = sprites["UI/P"];
  EXPECT_EQ(panel["w"], 100);
  EXPECT_EQ(panel["h"], 50);
  EXPECT_EQ(panel["drawn"], json::array({200, 100}));
  EXPECT_EQ(panel["border"], json::array({40, 40, 40, 40}));
  EXPECT_EQ(PngSize(dir_ / "out" / "G.png").first > 0, true);
}

// A stage reads only the fish and item looks it draws: on a Fish_*, Items or Effects sheet every
// look with frames gets a sheet of its own, a single picture stays on the recipe's sheet, and a
// backdrop's layers each get one.
TEST_F(FaultyRecipe, SpawnedLooksAndBackdropLayersGetSheetsOfTheirOwn) {
  // A and B have frames on a Fish_ sheet and are split off. C is a single picture and stays, and D
  // has a frame but names the sheet Player, which is not one of those that are split.
  Write(R"({"painter": "fish", "sheet": "Fish_T", "looks": [
      {"name": "Fish/A/Small", "states": {"Move_01": {"frames": 2}}},
      {"name": "Fish/B/Big", "states": {"Move_01": {"frames": 2}}},
      {"name": "Fish/C"}, {"name": "Fish/D/Normal", "sheet": "Player", "states": {"Move_01": {"frames": 1}}}]})");
  std::ofstream(dir_ / "recipes" / "fish" / "shapes.json") << R"({"painter": "shapes", "ppu": 1, "looks": [
      {"name": "Item/Lure", "sheet": "Items", "params": {"shapes": [{"rect": [0, 0, 8, 8], "fill": "#ffffff"}]}},
      {"name": "Background/T/Far", "sheet": "Back_T", "params": {"shapes": [{"rect": [0, 0, 8, 8], "fill": "#ffffff"}]}},
      {"name": "Background/T/Near", "sheet": "Back_T", "params": {"shapes": [{"rect": [0, 0, 8, 4], "fill": "#ffffff"}]}}]})";
  PaintRun run = Paint("-q --recipes \"" + (dir_ / "recipes").string() + "\" --out \"" + (dir_ / "out").string() + "\"");
  ASSERT_EQ(run.status, 0) << run.output;
  const json sprites = ReadJson(dir_ / "out" / "atlas.json")["sprites"];
  // A split sheet takes the recipe's sheet name plus the rest of the look's name: Fish/A/Small on
  // Fish_T becomes Fish_T_A_Small.png, which both of its frames share. A backdrop layer adds just
  // its last part, so Background/T/Far on Back_T becomes Back_T_Far.png.
  const std::vector<std::pair<std::string, std::string>> want = {
      {"Fish/A/Small/Move_01_0", "Fish_T_A_Small.png"}, {"Fish/A/Small/Move_01_1", "Fish_T_A_Small.png"},
      {"Fish/B/Big/Move_01_0", "Fish_T_B_Big.png"},     {"Fish/C", "Fish_T.png"},
      {"Fish/D/Normal/Move_01_0", "Player.png"},        {"Item/Lure", "Items.png"},
      {"Background/T/Far", "Back_T_Far.png"},           {"Background/T/Near", "Back_T_Near.png"}};
  for (const auto& [name, sheet] : want) {
    ASSERT_TRUE(sprites.contains(name)) << name;
    EXPECT_EQ(sprites[name]["sheet"], sheet) << name;
    // The atlas naming a sheet is not enough; the file must also have been written as a PNG.
    EXPECT_GT(PngSize(dir_ / "out" / sheet).first, 0) << sheet;
  }
}

}  // namespace
