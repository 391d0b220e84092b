// SIGINT and SIGTERM end a run of the game the way closing its window does: through the end of
// the frame loop, with the settings saved on the way out.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/testing/TempStore.h"

extern char** environ;

namespace murkwell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Waits up to `limit` for the child to end; kills it when it does not.
std::optional<int> WaitFor(pid_t child, std::chrono::seconds limit) {
  for (auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child) return status;
    std::this_thread::sleep_for(20ms);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return std::nullopt;
}

TEST(SettingsStoreQuit, ASignalEndsAHeadlessRunCleanlyAndItsSettingsAreSaved) {
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(strsignal(signal));
    TempFolder folder;
    const fs::path data = folder.path() / "data";
    const fs::path output = folder.path() / "output.txt";
    std::string program = std::string(MURKWELL_BINARY_DIR) + "/murkwell";
    std::string dataDir = data.string();
    const char* argv[] = {program.c_str(), "--headless", "--seconds", "600", "--data-dir", dataDir.c_str(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = -1;
    int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ASSERT_EQ(spawned, 0) << program;

    // Running: the launch is counted in the store (its first frames have passed).
    const fs::path file = data / SettingsStore::kFileName;
    bool counted = false;
    // A sanitised build on a busy two-core machine can take many seconds to come up.
    for (auto until = std::chrono::steady_clock::now() + 50s; !counted && std::chrono::steady_clock::now() < until;) {
      std::this_thread::sleep_for(50ms);
      std::error_code error;
      if (!fs::exists(file, error)) continue;
      LogCapture quiet;
      SettingsStore::Options manual;
      manual.flushThread = false;
      counted = SettingsStore(file, manual).HasKey("Key_Open_Game_Count");
    }
    if (!counted) kill(child, SIGKILL);
    ASSERT_TRUE(counted) << "the game did not start within 50 s";

    kill(child, signal);
    std::optional<int> status = WaitFor(child, 30s);
    ASSERT_TRUE(status.has_value()) << "the game did not quit within 30 s of the signal";
    std::ifstream in(output);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n" << text.str();
    EXPECT_NE(text.str().find("quits after"), std::string::npos) << text.str();
    SettingsStore::Options manual;
    manual.flushThread = false;
    EXPECT_EQ(SettingsStore(file, manual).GetInt("Key_Open_Game_Count"), 1);
  }
}

}  // namespace
}  // namespace murkwell
