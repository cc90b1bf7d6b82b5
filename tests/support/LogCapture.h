#pragma once
// Collects the log lines written while it lives.
#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "platform/log/Log.h"

class LogCapture {
 public:
  LogCapture() {
    id_ = Log::AddListener([this](LogLevel, const std::string& m) { lines.push_back(m); });
  }
  ~LogCapture() { Log::RemoveListener(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Lines that match the regular expression.
  int Count(const std::string& pattern) const {
    std::regex re(pattern);
    return static_cast<int>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_search(l, re); }));
  }
  // Lines that contain `part` as it stands.
  int CountText(const std::string& part) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }

  // Lines equal to `line`.
  int CountLine(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  bool Has(const std::string& part) const { return CountText(part) > 0; }

  std::vector<std::string> lines;

 private:
  int id_ = 0;
};
