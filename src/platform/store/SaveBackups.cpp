/*
 * Keeps numbered copies of an SQLite save, with 1 the newest, and can put one back in the save's
 * place. A new copy takes two steps: Write builds and checks it under a pending name, then Keep
 * moves the older ones up and gives it number 1, so Keep belongs after a Write that returned true.
 * RestoreNewest tries the numbers from 1 upwards and takes the first copy that passes the same
 * Check. Nothing is held in memory between calls; the file names, derived from the save's path,
 * are the only state.
 */
#include "platform/store/SaveBackups.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace SaveBackups {

std::string PathOf(const std::string& save, int n) { return save + ".backup-" + std::to_string(n); }
std::string PendingPath(const std::string& save) { return save + ".backup-new"; }

namespace {
// A connection can be null after a failed open, when only the result code is left to explain it.
std::string Message(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

// SQLite pairs these side files with a database by name, so one left behind could be taken for
// part of a new file of the same name.
void RemoveWithJournal(const std::string& file) {
  std::error_code ec;
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) fs::remove(file + suffix, ec);
}
}  // namespace

// The numbered backups are not touched here, so a failure at any step costs only the pending file,
// which is removed, and error says why.
bool Write(sqlite3* source, const std::string& save, std::string& error) {
  const std::string pending = PendingPath(save);
  RemoveWithJournal(pending);  // a copy a kill interrupted earlier
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(pending.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  bool ok = rc == SQLITE_OK;
  if (ok) {
    // The copy is synced to disk as it is written (a rollback journal with synchronous=FULL): a backup that is
    // kept survives a power cut.
    sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, "main");
    if (!b) {
      ok = false;
      error = Message(dest, rc);
    } else {
      rc = sqlite3_backup_step(b, -1);  // the whole file under one read of the source: a consistent copy
      int done = sqlite3_backup_finish(b);
      ok = rc == SQLITE_DONE && done == SQLITE_OK;
      // If the step did not finish, its own code is reported, because closing the backup can
      // return OK after a step that merely found the database busy.
      if (!ok) error = rc == SQLITE_DONE ? Message(dest, done) : sqlite3_errstr(rc);
    }
    // The copy says WAL like its source; a backup is one file alone, with no journal or index beside it.
    if (ok && sqlite3_exec(dest, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = Message(dest, rc);
      ok = false;
    }
  } else {
    error = Message(dest, rc);
  }
  sqlite3_close_v2(dest);
  // Runs after the connection is closed, so the check opens the finished file afresh, as a restore
  // would.
  if (ok && !Check(pending, error)) {
    error = "the copy failed its check: " + error;
    ok = false;
  }
  if (!ok) RemoveWithJournal(pending);
  return ok;
}

void Keep(const std::string& save) {
  std::error_code ec;
  fs::remove(PathOf(save, kKept), ec);
  // Counts down so that each target is already free: if three were kept, 2 becomes 3 and then 1
  // becomes 2. Counting up would overwrite 2 with 1 before 2 had moved. A missing number is passed
  // over.
  for (int n = kKept - 1; n >= 1; --n) {
    if (fs::exists(PathOf(save, n), ec)) fs::rename(PathOf(save, n), PathOf(save, n + 1), ec);
  }
  fs::rename(PendingPath(save), PathOf(save, 1), ec);
  RemoveWithJournal(PendingPath(save));
}

void Drop(const std::string& save) {
  RemoveWithJournal(PendingPath(save));
  for (int n = 1; n <= kKept; ++n) RemoveWithJournal(PathOf(save, n));
}

// Passes a file that opens, comes through SQLite's quick_check and has a table named kv. The table
// may be empty; its rows are not looked at.
bool Check(const std::string& file, std::string& error) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    error = "missing";
    return false;
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
  bool ok = rc == SQLITE_OK;
  if (!ok) error = Message(db, rc);
  // Gives the first column of the first row as text. A statement that yields no row counts as a
  // failure, since r is then not SQLITE_OK.
  auto query = [&](const char* sql, std::string& out) {
    sqlite3_stmt* st = nullptr;
    int r = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (r == SQLITE_OK && (r = sqlite3_step(st)) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "";
      r = SQLITE_OK;
    }
    if (r != SQLITE_OK) error = Message(db, r);
    sqlite3_finalize(st);
    return r == SQLITE_OK;
  };
  std::string result;
  if (ok && (ok = query("PRAGMA quick_check", result)) && result != "ok") {
    error = "integrity check: " + result;
    ok = false;
  }
  if (ok && (ok = query("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'kv'", result)) &&
      result != "1") {
    error = "it holds no saved values";
    ok = false;
  }
  sqlite3_close_v2(db);
  return ok;
}

// Modification time in seconds with its fraction, or 0 when the file cannot be examined, which
// RestoreNewest treats as unknown.
double FileTime(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec * 1e-9;
}

std::optional<Restored> RestoreNewest(const std::string& save, double damagedTime) {
  Restored out;
  for (int n = 1; n <= kKept; ++n) {
    const std::string backup = PathOf(save, n);
    std::error_code ec;
    if (!fs::exists(backup, ec)) continue;
    std::string error;
    if (!Check(backup, error)) {
      out.skipped += fmt::format("{0}backup {1}: {2}", out.skipped.empty() ? "" : "; ", n, error);
      continue;
    }
    // Copied, not moved: the backup stays one of the good saves. The copy only takes the save's name once it is
    // whole.
    const std::string copy = save + ".restoring";
    // Clears what an interrupted restore left, since copy_file without an overwrite option fails
    // if the target exists.
    fs::remove(copy, ec);
    if (!fs::copy_file(backup, copy, ec) || ec) {
      out.skipped += fmt::format("{0}backup {1}: cannot copy it ({2})", out.skipped.empty() ? "" : "; ", n,
                                 ec.message());
      fs::remove(copy, ec);
      continue;
    }
    // The rename replaces the save in one step, so a stop during the copying leaves the save as it
    // was.
    fs::rename(copy, save, ec);
    if (ec) {
      out.skipped += fmt::format("{0}backup {1}: cannot put it in place ({2})", out.skipped.empty() ? "" : "; ",
                                 n, ec.message());
      fs::remove(copy, ec);
      continue;
    }
    out.number = n;
    double taken = FileTime(backup);
    // A save damaged at 1000 s with a backup from 400 s gives 10 minutes. An unknown time, or a
    // backup no older than the damaged file, gives 0 rather than a negative loss.
    out.minutesLost = damagedTime > taken && taken > 0 ? (damagedTime - taken) / 60.0 : 0;
    return out;
  }
  // Silent when no backup existed at all; the warning is for those found but unusable.
  if (!out.skipped.empty()) Log::Warning("[STORE] No backup of {0} could be used: {1}", save, out.skipped);
  return std::nullopt;
}

}  // namespace SaveBackups
