#include "platform/device/DesktopDevice.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Log.h"

namespace murkwell {
namespace {

// The program's full path from PATH, found before forking (the child only execs).
std::string FindProgram(const std::string& program) {
  if (program.find('/') != std::string::npos) return program;
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

}  // namespace

// --- addresses ----------------------------------------------------------------------------------

XdgUrlOpener::XdgUrlOpener(std::string program) : program_(std::move(program)) {}

bool XdgUrlOpener::Open(const std::string& url) {
  std::string path = FindProgram(program_);
  if (path.empty()) {
    Log::Warning("open address \"" + url + "\": " + program_ + " was not found on PATH");
    return false;
  }

  // Everything the children need is made before the fork. A close-on-exec pipe tells the parent
  // whether the exec happened: it closes silently on success, or carries errno.
  std::vector<char*> argv = {path.data(), const_cast<char*>(url.c_str()), nullptr};
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    Log::Warning("open address \"" + url + "\": cannot start " + program_ + " (" + std::strerror(errno) + ")");
    return false;
  }
  pid_t child = fork();
  if (child < 0) {
    int error = errno;
    close(report[0]);
    close(report[1]);
    Log::Warning("open address \"" + url + "\": cannot start " + program_ + " (" + std::strerror(error) + ")");
    return false;
  }
  if (child == 0) {
    // A go-between: it starts the opener and leaves at once, so the opener (and a browser it
    // becomes, which may stay for as long as it likes) is no child of the game, and nothing ever
    // waits for it, at quit least of all.
    pid_t opener = fork();
    if (opener > 0) _exit(0);
    if (opener < 0) {
      int error = errno;
      [[maybe_unused]] auto written = write(report[1], &error, sizeof error);
      _exit(127);
    }
    int quiet = open("/dev/null", O_RDWR);
    if (quiet >= 0) {
      dup2(quiet, STDIN_FILENO);
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    int error = errno;
    [[maybe_unused]] auto written = write(report[1], &error, sizeof error);
    _exit(127);
  }
  close(report[1]);
  int error = 0;
  ssize_t got;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  close(report[0]);
  // The go-between is gone (or going) once the pipe has answered.
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (got > 0) {
    Log::Warning("open address \"" + url + "\": cannot run " + path + " (" + std::strerror(error) + ")");
    return false;
  }
  return true;
}

// --- reachability -------------------------------------------------------------------------------

NetworkReachability InterfaceNetwork::Reachability() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  bool up = false;
  for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
    if (!a->ifa_addr) continue;
    int family = a->ifa_addr->sa_family;
    unsigned flags = a->ifa_flags;
    up = (family == AF_INET || family == AF_INET6) && (flags & IFF_UP) && (flags & IFF_RUNNING) &&
         !(flags & IFF_LOOPBACK);
  }
  freeifaddrs(list);
  return up ? NetworkReachability::ViaLocalArea : NetworkReachability::NotReachable;
}

// --- sharing, leaderboard, review ---------------------------------------------------------------

void SaveOnlyShare::ShareImage(const std::filesystem::path& png, const std::string& text,
                               const std::string& chooserTitle) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(png, error)) {
    Log::Warning("share: the screenshot " + png.string() + " was not found; nothing was shared");
    return;
  }
  Log::Info("share: screenshot saved to " + png.string());
  std::string body = text.empty() ? std::string() : text + "\n\n";
  MessageBox::Show(chooserTitle.empty() ? std::string("Screenshot") : chooserTitle,
                   body + "The screenshot was saved to " + png.string());
}

void NoticeLeaderboard::Show(const std::string& leaderboardId) {
  Log::Info("leaderboard \"" + leaderboardId + "\": no leaderboard service on the desktop");
  MessageBox::Show("Leaderboard", "Online leaderboards are not available in the desktop version.");
}

void NoReview::RequestFlow(std::function<void(bool ready)> answer) {
  if (answer) answer(false);
}

}  // namespace murkwell
