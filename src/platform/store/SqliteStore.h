#pragma once
// The player's store: one SQLite database, table kv(key TEXT PRIMARY KEY, kind, ival, fval, sval), WAL journal with
// synchronous=NORMAL. The writes of a batch (a frame) are committed in one transaction when it ends, a write outside
// a batch at once; a committed change survives a crash of the process.
// Reads come from an in-memory copy that this store owns and keeps equal to the table.
// Main thread only (the connection is opened without SQLite's mutex).
#include <chrono>
#include <string>
#include <unordered_set>

#include "platform/store/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore : public KeyValueStore {
 public:
  // Opens or creates the database at `path` (and its directories). A file that is not a readable database is
  // moved aside to `path`.corrupt-<time> and a fresh one started. A save that cannot be opened for writing
  // (read-only, full disk, locked) is read and played in memory; writing is retried now and then. Never throws.
  explicit SqliteStore(std::string path);
  ~SqliteStore() override;

  int GetInt(const std::string& key, int def = 0) const override { return mValues.GetInt(key, def); }
  float GetFloat(const std::string& key, float def = 0) const override { return mValues.GetFloat(key, def); }
  std::string GetString(const std::string& key, std::string def = "") const override {
    return mValues.GetString(key, std::move(def));
  }
  void SetInt(const std::string& key, int value) override;
  void SetFloat(const std::string& key, float value) override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override { return mValues.HasKey(key); }
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  std::vector<Entry> Entries() const override { return mValues.Entries(); }
  // Writes the held-back changes in one transaction. While writes fail, a frame's commit only tries again once
  // the retry delay has passed, so a full disk or a foreign lock costs the frame loop nothing in between.
  void Commit() override { Flush(false); }

  const std::string& path() const { return mPath; }
  // False while no database is open for writing (values then live in memory only).
  bool isOpen() const { return mDb != nullptr; }
  // False when a save exists that could not be read at all: this store never writes over it.
  bool mayWrite() const { return mMayWrite; }
  // How long a failing commit waits before the next try (writes outside a batch always try).
  void setRetryDelay(std::chrono::milliseconds delay) { mRetryDelay = delay; }
  // How long a write waits for another connection's lock before it counts as failed.
  static constexpr int kBusyTimeoutMs = 20;

 private:
  bool TryOpen(std::string& error, bool& fileIsBad);
  bool OpenForWriting(std::string& error, int& code);
  bool SetUp(std::string& error, int& code, bool& structural);
  bool LoadReadOnly(std::string& error);
  bool Prepare(std::string& error);
  bool LoadRows(std::string& error, int& code);
  std::string MoveAside();
  void Close();
  void Changed(const std::string& key);
  void Flush(bool force);
  bool WritePending(std::string& error);
  bool WriteRow(const std::string& key, std::string& error);
  bool Step(sqlite3_stmt* stmt, std::string& error);

  std::string mPath;
  sqlite3* mDb = nullptr;
  sqlite3_stmt* mUpsert = nullptr;
  sqlite3_stmt* mDelete = nullptr;
  sqlite3_stmt* mDeleteAll = nullptr;
  MemoryStore mValues;
  // Keys changed since the last commit; the table holds the rest as mValues does.
  std::unordered_set<std::string> mPending;
  // The whole table is rewritten from mValues at the next commit (after DeleteAll, or a save read past a
  // connection that could not write).
  bool mRewriteAll = false;
  bool mMayWrite = true;
  std::chrono::milliseconds mRetryDelay{2000};
  std::chrono::steady_clock::time_point mFailedAt{};
};
