#pragma once
// Development log: levels, "{0}" placeholders (fmt), bracketed tags as part of the message.
// Lines go to stderr and to crudeworks.log in the data directory; listeners (scenarios, tests) see every line.
#include <fmt/format.h>

#include <functional>
#include <string>

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
 public:
  using Listener = std::function<void(LogLevel, const std::string&)>;

  static void Write(LogLevel level, const std::string& message);

  template <class... A>
  static void Debug(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Debug, f, std::forward<A>(a)...); }
  template <class... A>
  static void Info(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Info, f, std::forward<A>(a)...); }
  template <class... A>
  static void Warning(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Warning, f, std::forward<A>(a)...); }
  template <class... A>
  static void Error(fmt::format_string<A...> f, A&&... a) { Emit(LogLevel::Error, f, std::forward<A>(a)...); }

  // Lines below this level are dropped from stderr (the file and listeners still get Info and up).
  static void SetConsoleLevel(LogLevel level);
  static LogLevel ConsoleLevel();
  // Opens (appends to) the log file; an empty path closes it.
  static void SetFile(const std::string& path);
  static int AddListener(Listener l);
  static void RemoveListener(int id);

 private:
  template <class... A>
  static void Emit(LogLevel level, fmt::format_string<A...> f, A&&... a) {
    Write(level, fmt::format(f, std::forward<A>(a)...));
  }
};

// The texts the game prints: booleans as "True"/"False".
inline const char* ToText(bool b) { return b ? "True" : "False"; }
