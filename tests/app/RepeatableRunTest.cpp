// Headless runs are repeatable: the same arguments and seed give the same trace, line for line,
// however busy the machine is (record and replay and the stage reports rely on it).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The first frame by which a cold start must show the title: the loading scene's one frame, its
// load of the title (a fixed few frames in a headless run) and some room.
constexpr int kTitleByFrame = 10;

fs::path Temp(const std::string& name) {
  return fs::temp_directory_path() / ("murkwell_repeat_" + std::to_string(::getpid()) + "_" + name);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// One headless run of the built program in a fresh data folder of its own, started by Start and
// collected by Finish, so that two runs can go side by side and compete for the machine.
struct HeadlessRun {
  explicit HeadlessRun(std::string runName) : name(std::move(runName)) {}
  std::string name;
  FILE* pipe = nullptr;
  std::string output;
  int status = -1;
  std::string trace;

  fs::path TraceFile() const { return Temp(name + ".jsonl"); }
  fs::path DataDir() const { return Temp(name + "_data"); }

  void Start(const std::string& args) {
    fs::remove_all(DataDir());
    fs::remove(TraceFile());
    std::string cmd = std::string(MURKWELL_BINARY_DIR) + "/murkwell --headless " + args + " --trace " +
                      TraceFile().string() + " --data-dir " + DataDir().string() + " 2>&1";
    pipe = popen(cmd.c_str(), "r");
  }
  void Finish() {
    ASSERT_NE(pipe, nullptr) << "murkwell could not be started";
    char buf[4096];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    int raw = pclose(pipe);
    pipe = nullptr;
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    trace = ReadAll(TraceFile());
    fs::remove(TraceFile());
    fs::remove_all(DataDir());
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The frame of the first trace line that enters scene `name`, or -1.
int FrameEntering(const std::string& trace, const std::string& name) {
  for (const std::string& line : Lines(trace)) {
    if (line.find("\"kind\":\"scene\"") == std::string::npos) continue;
    if (line.find("\"name\":\"" + name + "\"") == std::string::npos) continue;
    auto at = line.find("\"frame\":");
    return at == std::string::npos ? -1 : std::stoi(line.substr(at + 8));
  }
  return -1;
}

}  // namespace

// Every field of a headless trace is of the run's own clock (`t` is frames x frame time), so the
// two traces must match byte for byte; the first line that differs is shown.
TEST(RepeatableRun, TheSameArgumentsAndSeedGiveTheSameTrace) {
  struct Case {
    const char* what;
    const char* args;
    const char* reaches;  // a scene the run must enter, so that it shows it did something
  };
  for (Case c : {Case{"a stage played by the bot", "--stage 1 --autoplay --seed 3 --seconds 20", "Game_1"},
                 Case{"a cold start through the loading screen", "--seed 3 --frames 40", "Title"}}) {
    SCOPED_TRACE(c.what);
    HeadlessRun first{"first"}, second{"second"};
    first.Start(c.args);
    second.Start(c.args);
    first.Finish();
    second.Finish();
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_EQ(second.status, 0) << second.output;
    ASSERT_FALSE(first.trace.empty());
    EXPECT_GE(FrameEntering(first.trace, c.reaches), 0) << "never entered " << c.reaches << ":\n" << first.trace;
    if (first.trace == second.trace) continue;
    std::vector<std::string> a = Lines(first.trace), b = Lines(second.trace);
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    ADD_FAILURE() << "the traces part at line " << i + 1 << ":\n  " << (i < a.size() ? a[i] : "(end)") << "\n  "
                  << (i < b.size() ? b[i] : "(end)");
  }
}

TEST(RepeatableRun, AColdStartShowsTheTitleWithinAFixedNumberOfFrames) {
  HeadlessRun run{"cold"};
  run.Start("--seed 3 --frames " + std::to_string(kTitleByFrame));
  run.Finish();
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(FrameEntering(run.trace, "LoadingScene"), 0);
  int title = FrameEntering(run.trace, "Title");
  EXPECT_GT(title, 0) << "no Title within " << kTitleByFrame << " frames:\n" << run.trace;
  EXPECT_LE(title, kTitleByFrame);
}
