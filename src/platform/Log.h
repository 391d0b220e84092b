#pragma once
// The debug log: informational, warning and error lines. Lines go to stderr (unless muted) and to
// every listener, which is how tests capture them and how the trace records them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace murkwell {

enum class LogLevel { Info, Warning, Error };

const char* LogLevelName(LogLevel level);  // "info", "warning", "error"

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Listener = std::function<void(const LogLine&)>;

  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Listeners are called in the order they were added; the id removes one.
  static int AddListener(Listener listener);
  static void RemoveListener(int id);

  // Stops echoing to stderr (listeners still hear every line). Tests mute the echo.
  static void SetEcho(bool echo);
};

// Collects every line written while it lives; tests read `lines`.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogLine> lines;
  bool Contains(std::string_view text, LogLevel level) const;
  bool Contains(std::string_view text) const;

 private:
  int id_;
};

}  // namespace murkwell
