#pragma once
// The player's store: one SQLite database, table kv(key TEXT PRIMARY KEY, kind, ival, fval, sval), WAL journal with
// synchronous=NORMAL. The writes of a batch (a frame) are committed in one transaction when it ends, a write outside
// a batch at once; a committed change survives a crash of the process. A frame that changes nothing commits
// nothing; two frames are never one commit.
// Reads come from an in-memory copy that this store owns and keeps equal to the table.
// The game's connection never checkpoints: a background thread (StoreWorker) does, and takes the backups
// (SaveBackups) every `backupInterval` seconds of the given clock and at quit. A save that cannot be opened or fails
// its check is moved aside and the newest good backup restored, with a notice for the player.
// Main thread only (the game's connection is opened without SQLite's mutex; the worker has its own).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>

#include "platform/store/MemoryStore.h"

class StoreWorker;

struct sqlite3;
struct sqlite3_stmt;

class SqliteStore : public KeyValueStore {
 public:
  // Opens or creates the database at `path` (and its directories). A file that is not a readable database is
  // moved aside to `path`.corrupt-<time> and a fresh one started. A save that cannot be opened for writing
  // (read-only, full disk, locked) is read and played in memory; writing is retried now and then. Never throws.
  struct Settings {
    // How often the worker copies the journal into the database.
    std::chrono::milliseconds checkpointPeriod{1000};
    // Seconds of `clock` between two backups taken during play [Limit: > 0].
    double backupInterval = 180;
    // Seconds since the epoch; the game passes its device clock, so backups follow play time. Empty: the
    // system clock.
    std::function<double()> clock;
    // Frames added to the journal after which the worker checkpoints at once, not at its period (a burst of
    // changes); 0: only at the period.
    int nudgeFrames = 16;
  };
  explicit SqliteStore(std::string path) : SqliteStore(std::move(path), Settings()) {}
  SqliteStore(std::string path, Settings settings);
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
  // Erases the game: every key, and the backups of this save (a later damage must not bring the erased game back).
  // The take-off, a reset from the settings and --reset all come here.
  void DeleteAll() override;
  std::vector<Entry> Entries() const override { return mValues.Entries(); }
  // Writes the held-back changes in one transaction. While writes fail, a frame's commit only tries again once
  // the retry delay has passed, so a full disk or a foreign lock costs the frame loop nothing in between.
  void Commit() override { Flush(false); }
  // Commits now (retrying as a full disk allows) and takes the quit's backup when anything changed since the last.
  bool SaveAtQuit() override;
  std::vector<std::string> Unsaved() const override;
  bool HasUnsaved() const override { return mRewriteAll || !mPending.empty(); }

  // What this store has done since it was opened (--store-stats, bench_store).
  struct Stats {
    uint64_t commits = 0;        // transactions that reached the journal
    uint64_t failedCommits = 0;  // tries that did not
    uint64_t journalBytes = 0;   // written to the journal (frames with their headers)
    uint64_t checkpoints = 0;
    // Journal frames copied into the database, times the page size: an upper bound of what checkpoints write (each
    // page is written once per checkpoint, however many of its frames the journal holds).
    uint64_t checkpointedBytes = 0;
    uint64_t backups = 0, failedBackups = 0;
  };
  Stats stats() const;
  // Takes a backup now and waits for it; false with the reason (nothing open for writing, a failed check...).
  bool BackupNow(std::string& error);
  // The journal is cut back to this size whenever it starts over (after a whole checkpoint).
  static constexpr int kJournalSizeLimit = 64 * 1024;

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
  void OpenBad(const std::string& error);
  void StartWorker();
  void TakeWorkerMessages();
  bool CutJournal();
  bool DropOlderBackups();
  static int OnJournalCommit(void* self, sqlite3* db, const char* name, int frames);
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
  // The last failure was for lack of space (SQLITE_FULL, ENOSPC, EDQUOT, EFBIG).
  bool mOutOfSpace = false;

  Settings mSettings;
  std::unique_ptr<StoreWorker> mWorker;
  double Now() const;
  double mLastBackupAt = 0;  // Settings::clock
  uint64_t mCommitsSinceBackup = 0;
  int mPageSize = 4096;
  int mJournalFrames = 0;  // frames in the journal after the last commit
  int mFramesSinceNudge = 0;
  Stats mStats;
};
