// The program's command line: help and version, bad options, and a headless run of the demo that
// leaves a screenshot.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/render/ImageFile.h"

namespace {

// The status stays -1 if the program could not be started through the pipe or did not exit
// normally, which no real exit status (0 to 255) can be mistaken for.
struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs the built program with `args` (stdout and stderr together). A run that hangs is stopped
// after a minute and reads as status 124.
// `env`: VAR=value settings for the program, or empty.
ProgramRun Murkwell(const std::string& args, const std::string& env = "") {
  // The line goes through the shell unquoted. That lets one string carry several options, but a
  // path in it must have no spaces or shell characters. With `env` empty, the env command just
  // runs what follows.
  std::string cmd = "env " + env + " timeout 60 " + std::string(MURKWELL_BINARY_DIR) + "/murkwell " + args + " 2>&1";
  ProgramRun r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  // A line longer than the buffer arrives in several pieces, which are simply joined. Reading to
  // the end comes before pclose, so the program can finish its writing.
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
  int raw = pclose(pipe);
  // WEXITSTATUS has a meaning only for a process that exited by itself.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// The same name gives the same path throughout a process, so a test can call this again to find or
// remove what it made. The process id keeps parallel runs apart.
std::filesystem::path Temp(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("murkwell_prog_" + std::to_string(::getpid()) + "_" + name);
}

}  // namespace

// The help is only searched for the option names, so its wording is free. The version is compared
// whole, and since stderr is captured too, any extra message would fail it.
TEST(Program, HelpAndVersionAnswerAndExit) {
  ProgramRun help = Murkwell("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--data-dir", "--size", "--fullscreen", "--headless", "--seed", "--scene", "--seconds",
                             "--frames", "--screenshot", "--trace"})
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  ProgramRun version = Murkwell("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, std::string("murkwell ") + MURKWELL_VERSION + "\n");
}

// The two statuses differ: 2 for a command line that cannot be accepted, 1 for a well-formed one
// that asks for a scene that does not exist.
TEST(Program, BadOptionsAreRefusedWithTheReason) {
  ProgramRun size = Murkwell("--headless --size big --frames 1");
  EXPECT_EQ(size.status, 2);
  EXPECT_NE(size.output.find("--size"), std::string::npos);
  ProgramRun scene = Murkwell("--headless --scene NoSuchPlace --frames 1 --data-dir " + Temp("data").string());
  EXPECT_EQ(scene.status, 1);
  EXPECT_NE(scene.output.find("NoSuchPlace"), std::string::npos);
  std::filesystem::remove_all(Temp("data"));
}

// The picture's size is read back from the PNG itself, which shows that --size reached the saved
// image.
TEST(Program, HeadlessDemoRunsAndSavesAScreenshotOfTheAskedSize) {
  auto shot = Temp("demo.png");
  auto trace = Temp("trace.jsonl");
  ProgramRun run = Murkwell("--headless --scene Demo --frames 30 --seed 7 --size 800x450 --screenshot " + shot.string() +
                     " --trace " + trace.string() + " --data-dir " + Temp("data").string());
  EXPECT_EQ(run.status, 0) << run.output;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(murkwell::ReadPngSize(shot, w, h, error)) << error;
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 450);
  EXPECT_TRUE(std::filesystem::exists(trace));
  EXPECT_GT(std::filesystem::file_size(trace), 0u) << "the scene load is traced";
  std::filesystem::remove(shot);
  std::filesystem::remove(trace);
  std::filesystem::remove_all(Temp("data"));
}

// The tap at 0.25 s has to fall within the 60 frames. The trace then tells whether the button was
// hit, as its sound is written there.
TEST(Program, AHeadlessTapOnTheDemoButtonPlaysItsSound) {
  auto trace = Temp("tap.jsonl");
  // The demo's button sits low on the right of the 1334 x 750 screen.
  ProgramRun run = Murkwell("--headless --scene Demo --frames 60 --tap 1147,605@0.25 --trace " + trace.string() +
                            " --data-dir " + Temp("tapdata").string());
  EXPECT_EQ(run.status, 0) << run.output;
  std::ifstream in(trace);
  std::string line;
  int sounds = 0;
  while (std::getline(in, line))
    if (line.find("\"kind\":\"sound\"") != std::string::npos && line.find("SE_Button") != std::string::npos) ++sounds;
  // Exactly one: a tap that missed gives 0, and one that sounded on both press and release would
  // give 2.
  EXPECT_EQ(sounds, 1);
  ProgramRun bad = Murkwell("--headless --scene Demo --frames 1 --tap here");
  EXPECT_EQ(bad.status, 2);
  std::filesystem::remove(trace);
  std::filesystem::remove_all(Temp("tapdata"));
}

TEST(Program, AStageWithNoSceneIsRefusedAtOnce) {
  // Every stage is authored, so the missing one is made: a copy of the assets (links) without stage 7.
  namespace fs = std::filesystem;
  const fs::path assets = Temp("nostage-assets");
  // A link left by an earlier run would make the create calls below throw, so the folder starts
  // empty.
  fs::remove_all(assets);
  fs::create_directories(assets / "scenes");
  // The other entries are linked whole; scenes has to be a real folder, because one of its files
  // is left out.
  for (const fs::directory_entry& e : fs::directory_iterator(MURKWELL_ASSETS_DIR))
    if (e.path().filename() != "scenes") fs::create_directory_symlink(e.path(), assets / e.path().filename());
  for (const fs::directory_entry& e : fs::directory_iterator(fs::path(MURKWELL_ASSETS_DIR) / "scenes"))
    if (e.path().filename() != "Game_7.json") fs::create_symlink(e.path(), assets / "scenes" / e.path().filename());
  // The refusal must be the same whether a player or the bot would have played the stage.
  for (const char* mode : {"", " --autoplay"}) {
    ProgramRun run = Murkwell("--headless --stage 7" + std::string(mode) + " --seed 1 --data-dir " +
                                  Temp("nostage").string(),
                              "MURKWELL_ASSETS_DIR=" + assets.string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Game_7"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\"result\""), std::string::npos) << "no verdict for a stage never played";
  }
  fs::remove_all(Temp("nostage"));
  // remove_all deletes symbolic links without following them, so the real assets stay as they are.
  fs::remove_all(assets);
}

// Each of these once crashed, hung, or quietly ran with something else; each must now stop at once
// with a message naming the option and a failure status.
TEST(Program, OutOfRangeOptionsAreRefusedNamingTheOption) {
  struct Case {
    std::string args;
    const char* option;
  };
  // Added to every case, so that all the runs share one data folder, removed at the end.
  const std::string data = " --data-dir " + Temp("refused").string();
  const Case cases[] = {
      {"--headless --frames 1 --tap " + std::string(40, '9') + ",1", "--tap"},
      {"--headless --frames 1 --tap 1," + std::string(50000, '1'), "--tap"},
      {"--headless --scene Demo --seconds nan", "--seconds"},
      {"--headless --scene Demo --seconds inf", "--seconds"},
      {"--headless --scene Demo --frames 1 --seed -1", "--seed"},
      {"--headless --scene Demo --frames 1 --seed 1e23", "--seed"},
      {"--headless --scene Demo --frames 1 --size 99999x99999 --screenshot " + Temp("huge.png").string(), "--size"},
  };
  // Each case must be refused with status 2, the same as an unreadable value.
  for (const Case& c : cases) {
    ProgramRun run = Murkwell(c.args + data);
    SCOPED_TRACE(c.args.substr(0, 80));
    // The output is cut in the messages, as one case has an argument of 50000 digits that might be
    // repeated in it.
    EXPECT_EQ(run.status, 2) << run.output.substr(0, 400);
    // The option must directly follow the program's name, so a usage text that merely mentions it
    // would not pass.
    EXPECT_NE(run.output.find(std::string("murkwell: ") + c.option), std::string::npos) << run.output.substr(0, 400);
  }
  // The size has to be refused before a picture of 99999x99999 is written.
  EXPECT_FALSE(std::filesystem::exists(Temp("huge.png")));
  std::filesystem::remove_all(Temp("refused"));
}

// An assets folder of its own (as an installed game has), given through MURKWELL_ASSETS_DIR.
struct AssetsFolder {
  // The path is the same for every instance, so only one may be alive at a time: a second would
  // share the folder, and the first to go would delete it for both.
  std::filesystem::path root = Temp("assets");
  AssetsFolder() { std::filesystem::create_directories(root / "scenes"); }
  ~AssetsFolder() { std::filesystem::remove_all(root); }
  // Only scenes exists beside the root; a file for another folder would not be written, and
  // without an error. The stream is a temporary, so the text is on disk when the statement ends.
  void Add(const std::string& relative, const std::string& text) { std::ofstream(root / relative) << text; }
  std::string Env() const { return "MURKWELL_ASSETS_DIR=" + root.string(); }
};

// The name is searched for with its quotes, so "GameScene" does not count lines of
// "GameScene_Attack". A trace that cannot be opened counts as 0.
int SceneLoads(const std::filesystem::path& trace, const std::string& name) {
  std::ifstream in(trace);
  int n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.find("\"kind\":\"scene\"") != std::string::npos && line.find("\"" + name + "\"") != std::string::npos;
  return n;
}

TEST(Program, TheFirstSceneComesFromTheAssetsFolderInUse) {
  auto trace = Temp("first.jsonl");
  // Both runs below take the same arguments and name no scene, so what differs is the assets
  // folder alone.
  const std::string args = "--headless --frames 2 --trace " + trace.string() + " --data-dir " + Temp("first").string();
  {
    // The block ends this folder's life before the next one is made at the same path.
    AssetsFolder installed;  // no loading scene in it, though the source tree has one
    ProgramRun run = Murkwell(args, installed.Env());
    EXPECT_EQ(run.status, 0) << run.output;
    // With no loading scene in the folder, the program starts in Demo instead.
    EXPECT_EQ(SceneLoads(trace, "Demo"), 1) << run.output;
    EXPECT_EQ(SceneLoads(trace, "LoadingScene"), 0);
  }
  {
    AssetsFolder installed;
    // One named object is enough for the loading scene to be found and become the first scene.
    installed.Add("scenes/LoadingScene.json", R"({"objects": [{"name": "Installed"}]})");
    ProgramRun run = Murkwell(args, installed.Env());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(SceneLoads(trace, "LoadingScene"), 1) << run.output;
  }
  std::filesystem::remove(trace);
  std::filesystem::remove_all(Temp("first"));
}

TEST(Program, AStageThatCannotBeReadIsRefusedAtOnce) {
  AssetsFolder installed;
  // The file is valid JSON, but 1e39 is beyond the largest float, about 3.4e38. The message must
  // give the file and the path down to that number.
  installed.Add("scenes/Game_1.json", R"({"objects": [{"transform": {"position": [1e39, 0]}}]})");
  ProgramRun run =
      Murkwell("--headless --stage 1 --autoplay --seed 3 --data-dir " + Temp("unread").string(), installed.Env());
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("Game_1.json: /objects/0/transform/position/0"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("\"result\""), std::string::npos) << "no verdict for a stage never played";
  std::filesystem::remove_all(Temp("unread"));
}

// Stage 1 in this mode must load GameScene_Attack once and the normal GameScene not at all.
TEST(Program, TimeAttackPlaysTheStageInTheAttackScene) {
  auto trace = Temp("attack.jsonl");
  ProgramRun run = Murkwell("--headless --stage 1 --mode timeattack --frames 30 --seed 2 --trace " + trace.string() +
                            " --data-dir " + Temp("attack").string());
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(SceneLoads(trace, "GameScene_Attack"), 1);
  EXPECT_EQ(SceneLoads(trace, "GameScene"), 0);
  ProgramRun alone = Murkwell("--headless --mode timeattack --frames 1");
  EXPECT_EQ(alone.status, 2) << "a mode needs a stage";
  std::filesystem::remove(trace);
  std::filesystem::remove_all(Temp("attack"));
}
