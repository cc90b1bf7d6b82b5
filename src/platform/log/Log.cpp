/*
 * Sends a log line to stderr at or above the console level, to an optional file from Info up, and
 * to listeners at every level. One function-local static holds the settings, built on first use,
 * so logging works during static initialisation. File output starts only once SetFile has opened a
 * path.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <map>

namespace {
struct LogState {
  LogLevel console = LogLevel::Info;
  FILE* file = nullptr;
  std::map<int, Log::Listener> listeners;
  int nextId = 1;
  bool inListener = false;
};
LogState& S() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, const std::string& message) {
  LogState& s = S();
  if (level >= s.console) std::fprintf(stderr, "[%s] %s\n", Prefix(level), message.c_str());
  if (s.file && level >= LogLevel::Info) {
    std::fprintf(s.file, "[%s] %s\n", Prefix(level), message.c_str());
    // Flushed per line, so what was logged survives a crash of the process.
    std::fflush(s.file);
  }
  if (s.inListener) return;  // a listener that logs must not recurse
  s.inListener = true;
  // Iterates over a copy because a listener may add or remove listeners; one removed meanwhile
  // still gets this line.
  auto copy = s.listeners;
  for (auto& [id, l] : copy) l(level, message);
  s.inListener = false;
}

void Log::SetConsoleLevel(LogLevel level) { S().console = level; }
LogLevel Log::ConsoleLevel() { return S().console; }

void Log::SetFile(const std::string& path) {
  LogState& s = S();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  if (!path.empty()) {
    s.file = std::fopen(path.c_str(), "a");
    if (!s.file) std::fprintf(stderr, "[warning] cannot open log file %s\n", path.c_str());
  }
}

int Log::AddListener(Listener l) {
  LogState& s = S();
  int id = s.nextId++;
  s.listeners[id] = std::move(l);
  return id;
}

void Log::RemoveListener(int id) { S().listeners.erase(id); }
