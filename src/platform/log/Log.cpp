/*
 * Sends a finished message to stderr, the optional side file and the registered listeners, each
 * with its own rule about level. All of it works on one state object, built at first use, so
 * logging works even during static initialisation. The listener step comes last and is skipped for
 * messages logged from inside a listener; those still reach stderr and the file.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <map>

#include "platform/log/SideFile.h"

namespace {
struct LogState {
  LogLevel console = LogLevel::Info;
  SideFile file;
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
  if (s.file.isOpen() && level >= LogLevel::Info) {
    long long dropped = s.file.Append(fmt::format("[{0}] {1}", Prefix(level), message));
    // Positive only when this line was written after earlier ones were lost; 0 and -1 add no
    // notice.
    if (dropped > 0)
      s.file.Append(fmt::format("[warning] {0} line{1} before the one above were not written: the disk was full",
                                dropped, dropped == 1 ? "" : "s"));
  }
  if (s.inListener) return;  // a listener that logs must not recurse
  s.inListener = true;
  // Listeners may add or remove listeners while being called; the copy keeps this loop valid, and
  // the change counts from the next message.
  auto copy = s.listeners;
  for (auto& [id, l] : copy) l(level, message);
  s.inListener = false;
}

void Log::SetConsoleLevel(LogLevel level) { S().console = level; }
LogLevel Log::ConsoleLevel() { return S().console; }

void Log::SetFile(const std::string& path) {
  LogState& s = S();
  s.file.Close();
  if (!path.empty() && !s.file.Open(path))
    std::fprintf(stderr, "[warning] cannot open log file %s\n", path.c_str());
}

int Log::AddListener(Listener l) {
  LogState& s = S();
  int id = s.nextId++;
  s.listeners[id] = std::move(l);
  return id;
}

void Log::RemoveListener(int id) { S().listeners.erase(id); }
