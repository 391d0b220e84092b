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

struct ProgramRun {
  int status = -1;
  std::string output;
};

// Runs the built program with `args` (stdout and stderr together). A run that hangs is stopped
// after a minute and reads as status 124.
ProgramRun Murkwell(const std::string& args) {
  std::string cmd = "timeout 60 " + std::string(MURKWELL_BINARY_DIR) + "/murkwell " + args + " 2>&1";
  ProgramRun r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
  int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::filesystem::path Temp(const std::string& name) {
  return std::filesystem::temp_directory_path() / ("murkwell_prog_" + std::to_string(::getpid()) + "_" + name);
}

}  // namespace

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

TEST(Program, BadOptionsAreRefusedWithTheReason) {
  ProgramRun size = Murkwell("--headless --size big --frames 1");
  EXPECT_EQ(size.status, 2);
  EXPECT_NE(size.output.find("--size"), std::string::npos);
  ProgramRun scene = Murkwell("--headless --scene NoSuchPlace --frames 1 --data-dir " + Temp("data").string());
  EXPECT_EQ(scene.status, 1);
  EXPECT_NE(scene.output.find("NoSuchPlace"), std::string::npos);
  std::filesystem::remove_all(Temp("data"));
}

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
  EXPECT_EQ(sounds, 1);
  ProgramRun bad = Murkwell("--headless --scene Demo --frames 1 --tap here");
  EXPECT_EQ(bad.status, 2);
  std::filesystem::remove(trace);
  std::filesystem::remove_all(Temp("tapdata"));
}

TEST(Program, AStageWithNoSceneIsRefusedAtOnce) {
  int missing = 1;
  while (missing <= 60 && std::filesystem::exists(std::filesystem::path(MURKWELL_ASSETS_DIR) / "scenes" /
                                                   ("Game_" + std::to_string(missing) + ".json")))
    ++missing;
  if (missing > 60) GTEST_SKIP() << "every stage is authored";
  for (const char* mode : {"", " --autoplay"}) {
    ProgramRun run = Murkwell("--headless --stage " + std::to_string(missing) + mode + " --seed 1 --data-dir " +
                              Temp("nostage").string());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Game_" + std::to_string(missing)), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\"result\""), std::string::npos) << "no verdict for a stage never played";
  }
  std::filesystem::remove_all(Temp("nostage"));
}
