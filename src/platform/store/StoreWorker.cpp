#include "platform/store/StoreWorker.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include <filesystem>

#include "platform/store/SaveBackups.h"

StoreWorker::StoreWorker(std::string savePath, std::chrono::milliseconds checkpointPeriod)
    : mPath(std::move(savePath)), mPeriod(checkpointPeriod), mThread([this] { Run(); }) {}

StoreWorker::~StoreWorker() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mStop = true;
  }
  mWake.notify_all();
  mThread.join();
}

void StoreWorker::RequestBackup() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mBackupWanted = true;
    mWantedGeneration = mGeneration;
    ++mRequested;
  }
  mWake.notify_all();
}

void StoreWorker::Nudge() {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    mNudged = true;
  }
  mWake.notify_all();
}

bool StoreWorker::BackupNow(std::string& error) {
  std::unique_lock<std::mutex> lock(mMutex);
  mBackupWanted = true;
  mWantedGeneration = mGeneration;
  uint64_t ticket = ++mRequested;
  mWake.notify_all();
  mDone.wait(lock, [&] { return mFinished >= ticket || mStop; });
  error = mLastBackupError;
  return mFinished >= ticket && mLastBackupOk;
}

void StoreWorker::DropBackups() {
  // Under the lock no backup is being kept: one running now sees the new generation and throws its copy away.
  std::lock_guard<std::mutex> lock(mMutex);
  ++mGeneration;
  mBackupWanted = false;
  SaveBackups::Drop(mPath);
}

int StoreWorker::DropOlderBackups() {
  std::lock_guard<std::mutex> lock(mMutex);  // not while a backup is being kept
  int removed = 0;
  for (int n = SaveBackups::kKept; n >= 2; --n) {
    std::error_code ec;
    removed += std::filesystem::remove(SaveBackups::PathOf(mPath, n), ec) ? 1 : 0;
  }
  return removed;
}

std::vector<std::string> StoreWorker::TakeMessages() {
  std::lock_guard<std::mutex> lock(mMutex);
  std::vector<std::string> out;
  out.swap(mMessages);
  return out;
}

bool StoreWorker::OpenConnection(std::string& error) {
  if (mDb) return true;
  int rc = sqlite3_open_v2(mPath.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    error = mDb ? sqlite3_errmsg(mDb) : sqlite3_errstr(rc);
    sqlite3_close_v2(mDb);
    mDb = nullptr;
    return false;
  }
  // The game's connection is the one that waits for nobody; this one may wait a little for a reader's snapshot.
  sqlite3_busy_timeout(mDb, 200);
  // A connection learns that the file is in WAL mode at its first read; before it a checkpoint does nothing.
  rc = sqlite3_exec(mDb, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    error = sqlite3_errmsg(mDb);
    sqlite3_close_v2(mDb);
    mDb = nullptr;
    return false;
  }
  return true;
}

void StoreWorker::Checkpoint() {
  std::string error;
  if (!OpenConnection(error)) return;  // the game's own open reports a save that cannot be written
  int log = 0, backfilled = 0;
  int rc = sqlite3_wal_checkpoint_v2(mDb, "main", SQLITE_CHECKPOINT_PASSIVE, &log, &backfilled);
  if (rc != SQLITE_OK || log < 0) return;  // busy, a full disk, or no journal: the next period tries again
  mCounters.checkpoints.fetch_add(1, std::memory_order_relaxed);
  // The count of copied frames restarts with the journal.
  int copied = backfilled >= mLastBackfill ? backfilled - mLastBackfill : backfilled;
  mCounters.checkpointedFrames.fetch_add(static_cast<uint64_t>(copied), std::memory_order_relaxed);
  mLastBackfill = backfilled;
}

bool StoreWorker::TakeBackup(uint64_t generation, std::string& error) {
  if (!OpenConnection(error)) return false;
  bool written = SaveBackups::Write(mDb, mPath, error);
  std::lock_guard<std::mutex> lock(mMutex);
  if (!written) {
    // Erasing the save removes the copy being written under this connection's feet, which then reads as an I/O
    // error: that is no fault of the disk.
    if (generation != mGeneration) error = "the save was erased meanwhile";
    return false;
  }
  if (generation != mGeneration) {
    // The save was erased while this copy was asked for or made: it holds the old game.
    SaveBackups::Drop(mPath);
    error = "the save was erased meanwhile";
    return false;
  }
  SaveBackups::Keep(mPath);
  return true;
}

void StoreWorker::Run() {
  std::unique_lock<std::mutex> lock(mMutex);
  auto nextCheckpoint = std::chrono::steady_clock::now() + mPeriod;
  while (true) {
    mWake.wait_until(lock, nextCheckpoint, [&] { return mStop || mBackupWanted || mNudged; });
    bool backup = mBackupWanted, nudged = mNudged;
    mNudged = false;
    uint64_t ticket = mRequested, generation = mWantedGeneration;
    mBackupWanted = false;
    bool stop = mStop;
    lock.unlock();

    if (std::chrono::steady_clock::now() >= nextCheckpoint || backup || nudged) {
      Checkpoint();
      nextCheckpoint = std::chrono::steady_clock::now() + mPeriod;
    }
    bool ok = true;
    std::string error;
    if (backup) {
      ok = TakeBackup(generation, error);
      (ok ? mCounters.backups : mCounters.failedBackups).fetch_add(1, std::memory_order_relaxed);
    }

    lock.lock();
    if (backup) {
      mFinished = ticket;
      mLastBackupOk = ok;
      mLastBackupError = error;
      if (!ok && error != "the save was erased meanwhile")
        mMessages.push_back(fmt::format("A backup of {0} could not be taken: {1}", mPath, error));
      mDone.notify_all();
    }
    if (stop) break;
  }
  lock.unlock();
  sqlite3_close_v2(mDb);
  mDb = nullptr;
  lock.lock();
  mDone.notify_all();
}
