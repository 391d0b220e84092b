// Killing a writing copy of the store at random moments: the file always passes SQLite's
// integrity check, nothing the copy saved is lost or goes backwards, and what it had not saved
// yet is at most about a second old. The suite runs a few dozen kills; scripts/store-crash.sh
// runs a thousand through the DISABLED_ case below and prints the figures.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/testing/TempStore.h"

namespace murkwell {
namespace {

namespace fs = std::filesystem;
using Seconds = std::chrono::duration<double>;

constexpr int kLanes = 4;  // children running side by side, each on a file of its own

double MonotonicSeconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Child side, in a forked copy of this process: writes Counter and Echo in a loop and reports
// each write ("W <counter> <time>"); a child that also saves reports each finished save
// ("S <counter>"). It never returns; the parent kills it.
[[noreturn]] void WriteLoop(const fs::path& file, int reportFd, bool saves) {
  SettingsStore store(file);
  std::int32_t next = store.GetInt("Counter") + 1;
  for (;; ++next) {
    store.SetInt("Counter", next);
    store.SetString("Echo", std::to_string(next));
    char line[64];
    int length = std::snprintf(line, sizeof line, "W %d %.6f\n", next, MonotonicSeconds());
    if (write(reportFd, line, length) != length) std::_Exit(3);
    if (saves && next % 64 == 0) {
      if (!store.Save()) std::_Exit(2);
      length = std::snprintf(line, sizeof line, "S %d\n", next);
      if (write(reportFd, line, length) != length) std::_Exit(3);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

struct Figures {
  int kills = 0;
  long long writes = 0;
  int lostWrites = 0;        // reported writes missing after a kill, all kills together
  double oldestLost = 0;     // age at the kill of the oldest write missing afterwards, seconds
  int lossesOverASecond = 0;
  std::vector<std::string> faults;  // "lane 2 kill 5: integrity_check says ..."
};

class CrashLane {
 public:
  CrashLane(fs::path file, bool saves) : file_(std::move(file)), saves_(saves) {}

  bool running() const { return child_ > 0; }
  int fd() const { return fd_; }
  double killAt() const { return killAt_; }

  // Forks a writer that will be killed `delay` seconds from now: while it opens the file, in
  // the middle of a save, or between two.
  bool Start(double delay, const std::vector<int>& otherFds) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
      close(fds[0]);
      for (int other : otherFds) close(other);
      WriteLoop(file_, fds[1], saves_);
    }
    close(fds[1]);
    child_ = child;
    fd_ = fds[0];
    killAt_ = MonotonicSeconds() + delay;
    writes_.clear();
    lastSaved_ = 0;
    buffered_.clear();
    return true;
  }

  // Takes up what the child reported; false at the end of the pipe.
  bool Read() {
    char buffer[4096];
    ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) return false;
    buffered_.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = buffered_.find('\n')) != std::string::npos; buffered_.erase(0, end + 1)) {
      std::string line = buffered_.substr(0, end);
      int counter = 0;
      double at = 0;
      if (std::sscanf(line.c_str(), "W %d %lf", &counter, &at) == 2) {
        writes_.emplace_back(counter, at);
      } else if (std::sscanf(line.c_str(), "S %d", &counter) == 1) {
        lastSaved_ = counter;
      }
    }
    return true;
  }

  // Kills the child and checks what it left behind.
  void KillAndCheck(Figures& figures, const std::string& where) {
    double killedAt = MonotonicSeconds();
    kill(child_, SIGKILL);
    int status = 0;
    waitpid(child_, &status, 0);
    // Reports written before the kill landed are still in the pipe; its only writer is gone.
    while (Read()) {
    }
    close(fd_);
    child_ = -1;
    ++figures.kills;
    figures.writes += static_cast<long long>(writes_.size());
    auto fault = [&](const std::string& text) { figures.faults.push_back(where + ": " + text); };
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      fault("the writer ended by itself (status " + std::to_string(status) + ")");
      return;
    }

    // 1. SQLite's own verdict on the file, before the store touches it.
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
      sqlite3_stmt* check = nullptr;
      if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr) == SQLITE_OK &&
          sqlite3_step(check) == SQLITE_ROW)
        verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
      sqlite3_finalize(check);
    }
    sqlite3_close(db);
    if (verdict != "ok") fault("integrity_check says " + verdict);

    // 2. What the store reads back.
    LogCapture log;
    SettingsStore::Options manual;
    manual.flushThread = false;
    SettingsStore store(file_, manual);
    const int counter = store.GetInt("Counter");
    if (!log.lines.empty()) fault("opening logged: " + log.lines.front().text);
    if (!store.IsPersistent()) fault("the store could not be opened for writing");
    // A batch may be taken between the two writes of one round, never torn further apart.
    const std::string echo = store.GetString("Echo", "0");
    if (echo != std::to_string(counter) && echo != std::to_string(counter - 1))
      fault("Echo " + echo + " does not go with Counter " + std::to_string(counter));
    if (counter < previous_)
      fault("Counter went back from " + std::to_string(previous_) + " to " + std::to_string(counter));
    if (counter < lastSaved_)
      fault("a finished save of " + std::to_string(lastSaved_) + " was lost (Counter " + std::to_string(counter) + ")");
    // Writes come in order, so the first one missing is the oldest.
    auto lost = std::find_if(writes_.begin(), writes_.end(), [&](const auto& w) { return w.first > counter; });
    if (lost != writes_.end()) {
      figures.lostWrites += static_cast<int>(writes_.end() - lost);
      double age = killedAt - lost->second;
      figures.oldestLost = std::max(figures.oldestLost, age);
      if (age > 1.0) ++figures.lossesOverASecond;
      if (age > maxLoss_)
        fault("the write of " + std::to_string(lost->first) + " was lost " + std::to_string(age) +
              " s after it was made (Counter " + std::to_string(counter) + ")");
    }
    previous_ = std::max(previous_, counter);
  }

  void set_maxLoss(double seconds) { maxLoss_ = seconds; }

 private:
  fs::path file_;
  bool saves_;
  pid_t child_ = -1;
  int fd_ = -1;
  double killAt_ = 0;
  std::string buffered_;
  std::vector<std::pair<int, double>> writes_;
  int lastSaved_ = 0;
  int previous_ = 0;
  double maxLoss_ = 1.0;
};

// Runs `kills` kills over kLanes children. Half the lanes save explicitly, half leave saving
// to the store's own pace. Most kills come within a few tenths of a second of the start (while
// the file opens, the first saves); every lane's kills number lateEvery, 2 × lateEvery... come
// late, after the store's own pace has had to save a few batches.
Figures RunKills(const fs::path& folder, int kills, unsigned seed, double maxLoss, int lateEvery) {
  std::mt19937 random(seed);
  auto delay = [&](int laneKill) {
    return laneKill % lateEvery == 0 ? std::uniform_real_distribution<double>(1.6, 1.9)(random)
                                     : std::uniform_real_distribution<double>(0.0, 0.3)(random);
  };

  std::vector<CrashLane> lanes;
  for (int i = 0; i < kLanes; ++i) {
    lanes.emplace_back(folder / ("lane" + std::to_string(i) + ".db"), i % 2 == 0);
    lanes.back().set_maxLoss(maxLoss);
  }
  Figures figures;
  int started = 0;
  std::vector<int> killsPerLane(kLanes, 0);
  auto openFds = [&] {
    std::vector<int> fds;
    for (const auto& lane : lanes)
      if (lane.running()) fds.push_back(lane.fd());
    return fds;
  };
  auto startIdle = [&] {
    for (std::size_t i = 0; i < lanes.size(); ++i) {
      CrashLane& lane = lanes[i];
      if (lane.running() || started >= kills) continue;
      if (!lane.Start(delay(killsPerLane[i] + 1), openFds())) {
        figures.faults.push_back("could not start a writer");
        started = kills;
        return;
      }
      ++started;
    }
  };

  const double giveUpAt = MonotonicSeconds() + 60.0 + kills * 1.0;
  startIdle();
  while (std::any_of(lanes.begin(), lanes.end(), [](const CrashLane& lane) { return lane.running(); })) {
    // 1. Wait for reports until the next kill is due.
    double now = MonotonicSeconds();
    double next = giveUpAt;
    std::vector<pollfd> polls;
    for (const auto& lane : lanes) {
      if (!lane.running()) continue;
      next = std::min(next, lane.killAt());
      polls.push_back({lane.fd(), POLLIN, 0});
    }
    int waitMs = std::max(0, static_cast<int>((next - now) * 1000));
    poll(polls.data(), polls.size(), std::min(waitMs, 50));
    for (auto& lane : lanes) {
      if (!lane.running()) continue;
      pollfd p{lane.fd(), POLLIN, 0};
      if (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) lane.Read();
    }

    // 2. Kill the lanes that are due, check them and start the next round.
    now = MonotonicSeconds();
    for (std::size_t i = 0; i < lanes.size(); ++i) {
      if (!lanes[i].running() || (now < lanes[i].killAt() && now < giveUpAt)) continue;
      lanes[i].KillAndCheck(figures, "lane " + std::to_string(i) + " kill " + std::to_string(++killsPerLane[i]));
    }
    startIdle();
  }
  return figures;
}

class SettingsStoreCrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The writers are forked: no other thread of this process may be running then.
    SettingsStore::SetCurrent(nullptr);
  }
  void TearDown() override { Log::SetEcho(true); }
  TempFolder folder_;
};

TEST_F(SettingsStoreCrashTest, KillsAtRandomMomentsNeverDamageOrRollBackTheStore) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  // The store saves half a second after a write; the rest of the bound is for a loaded machine.
  Figures figures = RunKills(folder_.path(), 32, seed, 1.5, 8);
  EXPECT_EQ(figures.kills, 32);
  EXPECT_GT(figures.writes, 32);
  for (const auto& fault : figures.faults) ADD_FAILURE() << fault;
}

// Run by scripts/store-crash.sh: MURKWELL_STORE_KILLS kills (1000 by default), then the figures.
TEST_F(SettingsStoreCrashTest, DISABLED_ManyKills) {
  const char* count = std::getenv("MURKWELL_STORE_KILLS");
  const int kills = count ? std::max(1, std::atoi(count)) : 1000;
  const unsigned seed = std::random_device{}();
  auto started = std::chrono::steady_clock::now();
  // Losses are counted, not failed, here: the figures say how old the oldest one was.
  Figures figures = RunKills(folder_.path(), kills, seed, 1e9, 4);
  double seconds = Seconds(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "store crash run: seed %u, %d kills in %.1f s, %lld writes reported\n"
      "  faults (a damaged file, a value gone back, a finished save lost, a complaint on opening): %zu\n"
      "  writes lost at a kill: %d (oldest %.3f s before the kill; %d older than 1 s)\n",
      seed, figures.kills, seconds, figures.writes, figures.faults.size(), figures.lostWrites,
      figures.oldestLost, figures.lossesOverASecond);
  EXPECT_EQ(figures.kills, kills);
  for (const auto& fault : figures.faults) ADD_FAILURE() << fault;
  EXPECT_EQ(figures.lossesOverASecond, 0);
}

}  // namespace
}  // namespace murkwell
