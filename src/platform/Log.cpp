/*
 * Sends each log line to stderr and to the registered listeners. Listeners, the next id and the
 * echo flag sit in one shared state behind a mutex, which Write holds only while copying what it
 * needs. LogCapture is a listener tied to an object's lifetime.
 */
#include "platform/Log.h"

#include <cstdio>
#include <mutex>

namespace murkwell {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<std::pair<int, Log::Listener>> listeners;
  int nextId = 1;
  bool echo = true;
};

// Built on first use, so logging works even during the start-up of other static objects.
LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  // The copy also ends the text with a null, which the %s below needs and a string_view doesn't
  // promise.
  LogLine line{level, std::string(text)};
  std::vector<Listener> listeners;
  bool echo;
  {
    std::lock_guard lock(State().mutex);
    // Copies are called, so a listener removed by an earlier one still hears this line, and one
    // added meanwhile starts with the next.
    for (auto& [id, listener] : State().listeners) listeners.push_back(listener);
    echo = State().echo;
  }
  if (echo) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
  // Called outside the lock so a listener may log or remove itself.
  for (auto& listener : listeners) listener(line);
}

int Log::AddListener(Listener listener) {
  std::lock_guard lock(State().mutex);
  int id = State().nextId++;
  State().listeners.emplace_back(id, std::move(listener));
  return id;
}

void Log::RemoveListener(int id) {
  std::lock_guard lock(State().mutex);
  auto& all = State().listeners;
  // An unknown id removes nothing.
  std::erase_if(all, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetEcho(bool echo) {
  std::lock_guard lock(State().mutex);
  State().echo = echo;
}

LogCapture::LogCapture() {
  // The listener holds this object's address, so a capture must stay where it was built.
  id_ = Log::AddListener([this](const LogLine& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveListener(id_); }

bool LogCapture::Contains(std::string_view text, LogLevel level) const {
  for (const auto& line : lines)
    if (line.level == level && line.text.find(text) != std::string::npos) return true;
  return false;
}

bool LogCapture::Contains(std::string_view text) const {
  for (const auto& line : lines)
    if (line.text.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace murkwell
