#pragma once
// The save's background thread, with a connection of its own to the save database: it copies the journal into the
// database (a passive checkpoint, with its fdatasync) every `checkpointPeriod`, and takes backups when asked
// (SaveBackups). The game's connection never checkpoints on its own, so no frame waits for the disk to sync.
// A passive checkpoint never waits for the game's writes nor makes them wait; a backup reads one consistent
// snapshot beside them (WAL readers and the writer do not block each other).
// The worker never logs (the log is the main thread's): its messages are collected and TakeMessages hands them
// over.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

class StoreWorker {
 public:
  struct Counters {
    std::atomic<uint64_t> checkpoints{0};
    std::atomic<uint64_t> checkpointedFrames{0};  // journal frames copied into the database
    std::atomic<uint64_t> backups{0};
    std::atomic<uint64_t> failedBackups{0};
  };

  StoreWorker(std::string savePath, std::chrono::milliseconds checkpointPeriod);
  ~StoreWorker();  // finishes the task in hand, then stops
  StoreWorker(const StoreWorker&) = delete;
  StoreWorker& operator=(const StoreWorker&) = delete;

  // Takes a backup soon, without waiting for it.
  void RequestBackup();
  // Checkpoints soon, without waiting for the period (the journal is growing fast).
  void Nudge();
  // Takes a backup now and waits for it (the quit); false with the reason when it could not be taken.
  bool BackupNow(std::string& error);
  // Removes every backup; a backup in progress (of what the save held before) is thrown away, not kept.
  void DropBackups();
  // Removes every backup but the newest (the disk is too full for the save); how many were removed.
  int DropOlderBackups();
  // Messages for the log since the last call (each a whole line without the tag).
  std::vector<std::string> TakeMessages();
  const Counters& counters() const { return mCounters; }

 private:
  void Run();
  bool OpenConnection(std::string& error);
  void Checkpoint();
  bool TakeBackup(uint64_t generation, std::string& error);

  const std::string mPath;
  const std::chrono::milliseconds mPeriod;
  sqlite3* mDb = nullptr;  // the worker thread's alone
  Counters mCounters;
  int mLastBackfill = 0;

  std::mutex mMutex;
  std::condition_variable mWake, mDone;
  bool mStop = false;
  bool mBackupWanted = false;
  bool mNudged = false;
  uint64_t mRequested = 0, mFinished = 0;  // backup tickets
  bool mLastBackupOk = true;
  std::string mLastBackupError;
  // Bumped by DropBackups: a backup started under an older generation holds the erased game.
  uint64_t mGeneration = 0;
  uint64_t mWantedGeneration = 0;
  std::vector<std::string> mMessages;
  std::thread mThread;  // last: starts once everything above is set
};
