// Opening an address never holds the game up: a browser that stays open is not waited for,
// neither when the address is opened nor when the game quits.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/device/DesktopDevice.h"

using namespace murkwell;
namespace fs = std::filesystem;

TEST(UrlOpener, ABrowserThatStaysOpenDoesNotHoldUpQuitting) {
  const fs::path root = fs::temp_directory_path() / ("murkwell_url_" + std::to_string(::getpid()));
  fs::create_directories(root);
  const fs::path pidFile = root / "browser.pid";
  const fs::path browser = root / "fake-browser";
  // Writes down its process id, then stays in the foreground like a browser would.
  std::ofstream(browser) << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".tmp'\nmv '" << pidFile.string()
                         << ".tmp' '" << pidFile.string() << "'\nexec sleep 600\n";
  fs::permissions(browser, fs::perms::owner_all);

  std::atomic<bool> quit{false};
  std::thread game([&] {
    XdgUrlOpener opener(browser.string());
    EXPECT_TRUE(opener.Open("https://example.org/store"));
    // The opener goes here, as it does when the game quits.
    quit = true;
  });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!quit && std::chrono::steady_clock::now() < giveUp) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(quit) << "opening or quitting waited for the browser";

  // The browser is stopped in any case, which also lets a stuck opener go.
  while (!fs::exists(pidFile) && std::chrono::steady_clock::now() < giveUp + std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  pid_t pid = 0;
  std::ifstream(pidFile) >> pid;
  EXPECT_GT(pid, 0) << "the browser never started";
  if (pid > 0) ::kill(pid, SIGTERM);
  game.join();
  fs::remove_all(root);
}
