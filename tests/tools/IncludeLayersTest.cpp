// The source folders include downward only: app -> ui, spawning -> play -> creatures -> services,
// device -> core -> platform (ui and spawning side by side, services and device side by side),
// and no game folder includes an SDL, Box2D or SQLite header. A lower folder that needs something
// of a higher one raises an event or offers an interface instead.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Height of each folder under src/; a folder may include its own height and below.
const std::map<std::string, int>& Heights() {
  static const std::map<std::string, int> heights = {
      {"platform", 0}, {"core", 1},     {"services", 2}, {"device", 2}, {"creatures", 3},
      {"play", 4},     {"spawning", 5}, {"ui", 5},       {"app", 6},
  };
  return heights;
}

bool IsGameFolder(const std::string& folder) { return folder != "platform" && folder != "app"; }

// "src/play/GameManager.cpp:23: includes ui/EffectManager.h (ui is above play)", one per fault.
std::vector<std::string> LayerFaults(const fs::path& src) {
  static const std::regex quoted(R"(^\s*#\s*include\s*"([a-z]+)/[^"]*")");
  static const std::regex library(R"(^\s*#\s*include\s*<(SDL[^>]*|box2d/[^>]*|sqlite3\.h)>)");
  std::vector<std::string> faults;
  for (const auto& [folder, height] : Heights()) {
    const fs::path dir = src / folder;
    if (!fs::is_directory(dir)) continue;
    // platform/'s backends may include their libraries; only game code is held to the rule.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const std::string ext = entry.path().extension().string();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        const std::string where =
            "src/" + fs::relative(entry.path(), src).generic_string() + ":" + std::to_string(number) + ": ";
        std::smatch m;
        if (std::regex_search(line, m, quoted)) {
          const auto target = Heights().find(m[1].str());
          if (target != Heights().end() && target->second > height)
            faults.push_back(where + "includes " + m[0].str().substr(m[0].str().find('"')) + " (" + target->first +
                             " is above " + folder + ")");
        } else if (IsGameFolder(folder) && std::regex_search(line, m, library)) {
          faults.push_back(where + "includes <" + m[1].str() + "> (game code talks to platform/ types)");
        }
      }
    }
  }
  return faults;
}

fs::path SourceRoot() { return fs::path(MURKWELL_TEST_DATA_DIR).parent_path().parent_path() / "src"; }

TEST(IncludeLayersTest, NoFolderIncludesOneAboveIt) {
  ASSERT_TRUE(fs::is_directory(SourceRoot() / "play")) << SourceRoot();
  std::string report;
  for (const std::string& fault : LayerFaults(SourceRoot())) report += fault + "\n";
  EXPECT_TRUE(report.empty()) << report;
}

// The check itself, on a small tree with one fault of each kind and includes that are fine.
TEST(IncludeLayersTest, NamesTheFileAndLineOfEachUpwardInclude) {
  const fs::path root = fs::temp_directory_path() / ("murkwell_layers_" + std::to_string(::getpid()));
  fs::remove_all(root);
  auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  };
  write("creatures/Fish.cpp", "#include \"creatures/Fish.h\"\n#include \"core/Names.h\"\n#include \"play/GameManager.h\"\n");
  write("ui/Hud.cpp", "#include \"spawning/SpawnFish.h\"\n#include \"play/GameManager.h\"\n");
  write("services/Sound.cpp", "  #include \"device/Screen.h\"\n#include <SDL_mixer.h>\n");
  write("platform/sdl/Window.cpp", "#include <SDL.h>\n");
  write("core/Store.h", "#include <sqlite3.h>\n#include \"app/Main.h\"\n");

  const std::vector<std::string> faults = LayerFaults(root);
  fs::remove_all(root);
  const std::vector<std::string> expected = {
      "src/core/Store.h:1: includes <sqlite3.h> (game code talks to platform/ types)",
      "src/core/Store.h:2: includes \"app/Main.h\" (app is above core)",
      "src/creatures/Fish.cpp:3: includes \"play/GameManager.h\" (play is above creatures)",
      "src/services/Sound.cpp:2: includes <SDL_mixer.h> (game code talks to platform/ types)",
  };
  EXPECT_EQ(faults, expected);
}

}  // namespace
