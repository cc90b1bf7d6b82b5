#pragma once
// The player's store: one SQLite database, table kv(key TEXT PRIMARY KEY, kind, ival, fval, sval), WAL journal with
// synchronous=NORMAL. Each write is its own committed transaction, so it survives a crash of the process.
// Reads come from an in-memory copy that this store owns and keeps equal to the table.
// Main thread only (the connection is opened without SQLite's mutex).
#include <string>

#include "platform/store/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore : public KeyValueStore {
 public:
  // Opens or creates the database at `path` (and its directories). A file that is not a readable database is
  // moved aside to `path`.corrupt-<time> and a fresh one started. Never throws: when nothing can be opened the
  // store runs in memory and every write reports a failure.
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

  const std::string& path() const { return mPath; }
  // False when no database could be opened (values then live in memory only).
  bool isOpen() const { return mDb != nullptr; }

 private:
  bool TryOpen(std::string& error, bool& fileIsBad);
  bool Prepare(std::string& error);
  bool LoadRows(std::string& error, int& code);
  std::string MoveAside();
  void Close();
  void Save(const std::string& key);
  bool WriteRow(const std::string& key, std::string& error);
  bool Resync(std::string& error);
  bool Step(sqlite3_stmt* stmt, std::string& error);

  std::string mPath;
  sqlite3* mDb = nullptr;
  sqlite3_stmt* mUpsert = nullptr;
  sqlite3_stmt* mDelete = nullptr;
  sqlite3_stmt* mDeleteAll = nullptr;
  MemoryStore mValues;
  // Set when a write failed: the table may differ from mValues until a full rewrite succeeds.
  bool mNeedsResync = false;
};
