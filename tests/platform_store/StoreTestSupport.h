#pragma once
// Small helpers for the store tests: a scratch directory, a raw connection and a log recorder.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/log/Log.h"

// A fresh directory under /tmp, removed with everything in it at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    char tmpl[] = "/tmp/crudeworks-store-XXXXXX";
    const char* made = mkdtemp(tmpl);
    mPath = made ? made : "";
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(mPath, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return mPath; }
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }

 private:
  std::string mPath;
};

// A raw connection for looking at or preparing the file behind the store's back.
class RawDb {
 public:
  explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &mDb); }
  ~RawDb() { sqlite3_close(mDb); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;
  bool Exec(const std::string& sql) { return sqlite3_exec(mDb, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
  // First column of every row as text ("NULL" for null), joined by '|'.
  std::string Column(const std::string& sql, const std::string& bound = "") {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(mDb, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return "<error>";
    if (!bound.empty()) sqlite3_bind_text(st, 1, bound.data(), static_cast<int>(bound.size()), SQLITE_TRANSIENT);
    std::string out;
    while (sqlite3_step(st) == SQLITE_ROW) {
      if (!out.empty()) out += "|";
      const unsigned char* t = sqlite3_column_text(st, 0);
      out += t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, 0)) : "NULL";
    }
    sqlite3_finalize(st);
    return out;
  }

 private:
  sqlite3* mDb = nullptr;
};

// Records every log line while alive.
class LogRecorder {
 public:
  LogRecorder() {
    mId = Log::AddListener([this](LogLevel level, const std::string& text) { lines.push_back({level, text}); });
  }
  ~LogRecorder() { Log::RemoveListener(mId); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;
  int Count(LogLevel level) const {
    int n = 0;
    for (auto& l : lines) n += l.level == level;
    return n;
  }
  struct Line {
    LogLevel level;
    std::string text;
  };
  std::vector<Line> lines;

 private:
  int mId = 0;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}
