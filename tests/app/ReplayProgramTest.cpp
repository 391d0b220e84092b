// The program records a run and plays it back: the same trace, line for line, with the live
// taps of the replaying command line shut out; a recording that can't be read stops the run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;
  std::string output;
};

ProgramRun Murkwell(const std::string& args) {
  std::string cmd = "timeout 120 " + std::string(MURKWELL_BINARY_DIR) + "/murkwell " + args + " 2>&1";
  ProgramRun r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
  int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ReplayProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("murkwell_replay_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

}  // namespace

TEST_F(ReplayProgram, ARecordedRunReplaysToTheSameTrace) {
  // Two taps on the demo's sound button, each heard as a sound.
  ProgramRun recorded = Murkwell("--headless --scene Demo --frames 90 --seed 11 --tap 1147,605@0.2 --tap 1147,605@0.8"
                          " --record " + At("demo.rec") + " --trace " + At("recorded.jsonl") + " --data-dir " + At("data"));
  ASSERT_EQ(recorded.status, 0) << recorded.output;
  const std::string trace = ReadAll(At("recorded.jsonl"));
  ASSERT_NE(trace.find("SE_Button"), std::string::npos) << "the taps were heard";

  // The replay's own tap on the button, at a moment the recording has none, is shut out.
  ProgramRun replayed = Murkwell("--headless --replay " + At("demo.rec") + " --tap 1147,605@1.2 --trace " + At("replayed.jsonl") +
                          " --expect-trace " + At("recorded.jsonl"));
  EXPECT_EQ(replayed.status, 0) << replayed.output;
  EXPECT_EQ(ReadAll(At("replayed.jsonl")), trace);

  // A trace that is not this run's is named with the frame where it parts.
  std::string other = trace;
  auto at = other.rfind("SE_Button");
  other.replace(at, 9, "SE_Clear_");
  std::ofstream(At("other.jsonl"), std::ios::binary) << other;
  ProgramRun parted = Murkwell("--headless --replay " + At("demo.rec") + " --expect-trace " + At("other.jsonl"));
  EXPECT_EQ(parted.status, 1) << parted.output;
  EXPECT_NE(parted.output.find("parts from " + At("other.jsonl") + " at frame "), std::string::npos) << parted.output;
}

TEST_F(ReplayProgram, ARecordingThatCannotBeReadStopsTheRunNamingTheLine) {
  std::ofstream(At("bad.rec"), std::ios::binary) << R"({"murkwell_recording":1,"seed":1})" "\n"
                                                 << R"({"frame":3,"kind":"finger_down","finger":1,"x":1})" "\n";
  ProgramRun bad = Murkwell("--headless --replay " + At("bad.rec"));
  EXPECT_EQ(bad.status, 2) << bad.output;
  EXPECT_NE(bad.output.find(At("bad.rec") + ":2: \"y\" must be a number"), std::string::npos) << bad.output;
  ProgramRun missing = Murkwell("--headless --replay " + At("nowhere.rec"));
  EXPECT_EQ(missing.status, 2) << missing.output;
  EXPECT_NE(missing.output.find("nowhere.rec: cannot be opened"), std::string::npos) << missing.output;
}

TEST_F(ReplayProgram, StatsOfAFreshFolderSayThereAreNoPlays) {
  ProgramRun table = Murkwell("--stats --data-dir " + At("fresh"));
  EXPECT_EQ(table.status, 0) << table.output;
  EXPECT_NE(table.output.find("No plays kept on this machine yet."), std::string::npos) << table.output;
  ProgramRun json = Murkwell("--stats --json --data-dir " + At("fresh"));
  EXPECT_EQ(json.status, 0) << json.output;
  EXPECT_NE(json.output.find(R"({"stats":[]})"), std::string::npos) << json.output;
}
