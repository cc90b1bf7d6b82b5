#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <climits>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/DataDir.h"
#include "platform/store/SaveBackups.h"
#include "platform/store/StoreWorker.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, fval REAL, sval TEXT)";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, kind, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, ival = excluded.ival, fval = excluded.fval, "
    "sval = excluded.sval";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM kv";
constexpr const char* kSelectAll = "SELECT key, kind, ival, fval, sval FROM kv";
// The smallest double that rounds to a float infinity (FLT_MAX plus half a step).
constexpr double kFloatOverflow = 0x1.ffffffp+127;

std::string ColumnText(sqlite3_stmt* st, int col) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  int bytes = sqlite3_column_bytes(st, col);
  return text ? std::string(text, static_cast<size_t>(bytes)) : std::string();
}

// Runs a statement that returns at most one text value (pragmas); `result` gets it.
int QueryText(sqlite3* db, const char* sql, std::string& result) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(st);
  if (rc == SQLITE_ROW) result = ColumnText(st, 0);
  sqlite3_finalize(st);
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// One row of the table, or the reason it cannot be used.
struct ParsedRow {
  std::string key;
  std::optional<KeyValueStore::Value> value;
  std::string problem;
};

ParsedRow ParseRow(sqlite3_stmt* st) {
  ParsedRow row;
  if (sqlite3_column_type(st, 0) != SQLITE_TEXT) {
    row.problem = "the key is not text";
    return row;
  }
  row.key = ColumnText(st, 0);
  sqlite3_int64 kind = sqlite3_column_type(st, 1) == SQLITE_INTEGER ? sqlite3_column_int64(st, 1) : 0;
  switch (kind) {
    case 1: {
      sqlite3_int64 v = sqlite3_column_int64(st, 2);
      if (sqlite3_column_type(st, 2) != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) {
        row.problem = "the int value is missing or out of range";
      } else {
        row.value = static_cast<int>(v);
      }
      break;
    }
    case 2: {
      int type = sqlite3_column_type(st, 3);
      if (type == SQLITE_NULL) {
        row.value = std::nanf("");  // SQLite keeps a NaN as NULL
      } else if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
        double v = sqlite3_column_double(st, 3);
        // The game only writes floats; a finite number beyond them would turn into an infinity.
        if (std::isfinite(v) && std::fabs(v) >= kFloatOverflow)
          row.problem = "the float value is outside the float range";
        else
          row.value = static_cast<float>(v);
      } else {
        row.problem = "the float value is not a number";
      }
      break;
    }
    case 3:
      if (sqlite3_column_type(st, 4) != SQLITE_TEXT) {
        row.problem = sqlite3_column_type(st, 4) == SQLITE_NULL ? "the string value is missing"
                                                               : "the string value is not text";
      } else {
        row.value = ColumnText(st, 4);
      }
      break;
    default:
      row.problem = sqlite3_column_type(st, 1) == SQLITE_NULL ? std::string("no kind")
                                                             : "unknown kind " + ColumnText(st, 1);
      break;
  }
  return row;
}

// SQLite's message, with the system's reason for an I/O failure ("disk I/O error (No space left on device)"):
// the player sees it on the save banner.
std::string ErrorText(sqlite3* db) {
  std::string text = sqlite3_errmsg(db);
  int primary = sqlite3_extended_errcode(db) & 0xff;
  int err = sqlite3_system_errno(db);
  if (err != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
    text += fmt::format(" ({0})", std::strerror(err));
  return text;
}

// A write that failed because the disk (or the process's share of it) is full.
bool IsOutOfSpace(sqlite3* db) {
  int code = sqlite3_extended_errcode(db);
  int err = sqlite3_system_errno(db);
  return (code & 0xff) == SQLITE_FULL ||
         ((code & 0xff) == SQLITE_IOERR && (err == ENOSPC || err == EDQUOT || err == EFBIG));
}

// "less than a minute of play is lost", "the last 12 minutes of play are lost" (whole minutes, rounded up).
std::string LostPlay(double minutes) {
  if (minutes < 1) return "less than a minute of play is lost";
  long whole = std::lround(std::ceil(minutes));
  return whole == 1 ? "the last minute of play is lost" : fmt::format("the last {0} minutes of play are lost", whole);
}

bool IsBadFileCode(int code) {
  int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// A path as the file name of an SQLite URI ("file:" + this): everything but plain characters percent-encoded.
std::string UriPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~')
      out += static_cast<char>(c);
    else
      out += fmt::format("%{0:02X}", c);
  }
  return out;
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}
}  // namespace

SqliteStore::SqliteStore(std::string path, Settings settings) : mPath(std::move(path)), mSettings(settings) {
  fs::path parent = fs::path(mPath).parent_path();
  if (!parent.empty()) EnsureDir(parent.string());  // a failure shows again as the open failing below
  mLastBackupAt = Now();

  std::string error;
  bool bad = false;
  if (TryOpen(error, bad)) {
    StartWorker();
    return;
  }
  if (bad) {
    OpenBad(error);
    if (mDb) return;
    TryOpen(error, bad);
    if (mDb) {
      StartWorker();
      return;
    }
  }
  // The save cannot be written now (read-only, full disk, locked): play it from a read-only look, in memory,
  // and write it all once a later commit can. One that cannot even be read is never written over.
  std::error_code ec;
  std::string readError;
  if (!fs::exists(mPath, ec)) {
    error = fmt::format("{0} cannot be created: {1}", mPath, error);
    Log::Error("[STORE] {0}; progress is not saved until it can be", error);
  } else if (LoadReadOnly(readError)) {
    mRewriteAll = true;
    error = fmt::format("{0} cannot be written: {1}", mPath, error);
    Log::Error("[STORE] {0}; the save is played from memory and written once it can be", error);
  } else {
    mMayWrite = false;
    error = fmt::format("{0} cannot be read: {1}", mPath, readError);
    Log::Error("[STORE] {0}; this run is not saved and the file is left as it is", error);
  }
  mFailedAt = std::chrono::steady_clock::now();
  ReportWrite(false, "opening the save", error);
}

double SqliteStore::Now() const {
  if (mSettings.clock) return mSettings.clock();
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The save is damaged: it goes aside, and the newest good backup takes its place; a fresh game only without one.
void SqliteStore::OpenBad(const std::string& error) {
  double damagedAt = std::max(SaveBackups::FileTime(mPath), SaveBackups::FileTime(mPath + "-wal"));
  std::string aside = MoveAside();
  if (aside.empty()) return;
  std::string openError;
  bool bad = false;
  while (std::optional<SaveBackups::Restored> restored = SaveBackups::RestoreNewest(mPath, damagedAt)) {
    if (TryOpen(openError, bad)) {
      Log::Error("[STORE] The save database {0} is unreadable ({1}); moved it to {2} and restored backup {3}: {4}{5}",
                 mPath, error, aside, restored->number, LostPlay(restored->minutesLost),
                 restored->skipped.empty() ? "" : " (skipped: " + restored->skipped + ")");
      SetNotice("The save was damaged and has been restored from a backup: " + LostPlay(restored->minutesLost));
      StartWorker();
      return;
    }
    // Checked a moment ago, yet not usable: set it aside too and try the next one.
    Log::Error("[STORE] The restored backup {0} of {1} cannot be used either ({2})", restored->number, mPath,
               openError);
    std::error_code ec;
    fs::rename(mPath, mPath + ".bad-backup-" + std::to_string(restored->number), ec);
    if (ec) fs::remove(mPath, ec);
    fs::remove(SaveBackups::PathOf(mPath, restored->number), ec);
  }
  Log::Error("[STORE] The save database {0} is unreadable ({1}); moved it to {2}, and no backup is good: a new "
             "game starts",
             mPath, error, aside);
  SetNotice("The save was damaged and no backup could restore it: a new game has started");
}

void SqliteStore::StartWorker() {
  if (!mDb || mWorker) return;
  mWorker = std::make_unique<StoreWorker>(mPath, mSettings.checkpointPeriod);
}

void SqliteStore::TakeWorkerMessages() {
  if (!mWorker) return;
  for (const std::string& m : mWorker->TakeMessages()) Log::Warning("[STORE] {0}", m);
}

SqliteStore::~SqliteStore() {
  SaveAtQuit();
  TakeWorkerMessages();
  mWorker.reset();
  Close();
}

bool SqliteStore::SaveAtQuit() {
  Flush(true);
  if (!lastWriteFailed() && mCommitsSinceBackup > 0 && mWorker) {
    std::string error;
    if (BackupNow(error)) mCommitsSinceBackup = 0;
  }
  TakeWorkerMessages();
  return !lastWriteFailed();
}

bool SqliteStore::BackupNow(std::string& error) {
  if (!mWorker) {
    error = "no save database is open for writing";
    return false;
  }
  if (mRewriteAll || !mPending.empty()) {
    error = "the save on disk is behind the game";
    return false;
  }
  mLastBackupAt = Now();
  return mWorker->BackupNow(error);
}

std::vector<std::string> SqliteStore::Unsaved() const {
  std::vector<std::string> out;
  if (mRewriteAll) {
    for (const Entry& e : mValues.Entries()) out.push_back(e.key);
  } else {
    out.assign(mPending.begin(), mPending.end());
  }
  std::sort(out.begin(), out.end());
  return out;
}

SqliteStore::Stats SqliteStore::stats() const {
  Stats out = mStats;
  if (mWorker) {
    const StoreWorker::Counters& c = mWorker->counters();
    out.checkpoints = c.checkpoints.load();
    out.checkpointedBytes = c.checkpointedFrames.load() * static_cast<uint64_t>(mPageSize);
    out.backups = c.backups.load();
    out.failedBackups = c.failedBackups.load();
  }
  return out;
}

int SqliteStore::OnJournalCommit(void* self, sqlite3*, const char*, int frames) {
  auto* store = static_cast<SqliteStore*>(self);
  // The count restarts with the journal.
  int added = frames >= store->mJournalFrames ? frames - store->mJournalFrames : frames;
  store->mStats.journalBytes += static_cast<uint64_t>(added) * static_cast<uint64_t>(store->mPageSize + 24);
  store->mJournalFrames = frames;
  // Frames come faster than the period copies them (a burst of changes): the journal is kept small all the same.
  store->mFramesSinceNudge += added;
  if (store->mSettings.nudgeFrames > 0 && store->mFramesSinceNudge >= store->mSettings.nudgeFrames &&
      store->mWorker) {
    store->mFramesSinceNudge = 0;
    store->mWorker->Nudge();
  }
  return SQLITE_OK;
}

void SqliteStore::Close() {
  for (sqlite3_stmt** st : {&mUpsert, &mDelete, &mDeleteAll}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  if (mDb) sqlite3_close_v2(mDb);
  mDb = nullptr;
}

bool SqliteStore::OpenForWriting(std::string& error, int& code) {
  code = sqlite3_open_v2(mPath.c_str(), &mDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                         nullptr);
  if (code == SQLITE_OK && sqlite3_db_readonly(mDb, "main") == 1) {
    // SQLite falls back to reading a file it may not write; this store wants a connection that can save.
    code = SQLITE_READONLY;
    error = "the file is read-only";
    return false;
  }
  if (code != SQLITE_OK) {
    error = mDb ? ErrorText(mDb) : sqlite3_errstr(code);
    return false;
  }
  sqlite3_busy_timeout(mDb, kBusyTimeoutMs);
  return true;
}

// Sets the connection up for saving: the table, the statements, the journal.
bool SqliteStore::SetUp(std::string& error, int& code, bool& structural) {
  if ((code = sqlite3_exec(mDb, kCreateTable, nullptr, nullptr, nullptr)) != SQLITE_OK) {
    error = ErrorText(mDb);
    return false;
  }
  if (!Prepare(error)) {
    // A kv table of another shape: this file is not our save.
    code = sqlite3_errcode(mDb);
    structural = (code & 0xff) == SQLITE_ERROR;
    return false;
  }
  std::string mode;
  if ((code = QueryText(mDb, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) {
    error = ErrorText(mDb);
    return false;
  }
  if (mode != "wal") Log::Warning("[STORE] {0}: the journal mode is {1}, not wal", mPath, mode);
  // The worker checkpoints; this connection only appends to the journal, which is cut back to a small size
  // whenever it starts over. The hook replaces SQLite's automatic checkpoint (and counts what is written).
  for (const char* sql : {"PRAGMA synchronous=NORMAL", "PRAGMA journal_size_limit=65536"}) {
    if ((code = sqlite3_exec(mDb, sql, nullptr, nullptr, nullptr)) != SQLITE_OK) {
      error = ErrorText(mDb);
      return false;
    }
  }
  static_assert(kJournalSizeLimit == 65536, "the pragma above");
  std::string pageSize;
  if (QueryText(mDb, "PRAGMA page_size", pageSize) == SQLITE_OK) mPageSize = std::max(512, std::atoi(pageSize.c_str()));
  sqlite3_wal_autocheckpoint(mDb, 0);
  sqlite3_wal_hook(mDb, &SqliteStore::OnJournalCommit, this);
  mJournalFrames = 0;
  return true;
}

bool SqliteStore::TryOpen(std::string& error, bool& fileIsBad) {
  Close();
  mValues.DeleteAll();
  fileIsBad = false;

  bool structural = false;  // the file opened but does not hold our table
  auto fail = [&](int code, std::string message = "") {
    if (message.empty()) error = mDb ? ErrorText(mDb) : sqlite3_errstr(code);
    else error = std::move(message);
    std::error_code ec;
    bool notAFile = fs::exists(mPath, ec) && !fs::is_regular_file(mPath, ec);
    fileIsBad = structural || IsBadFileCode(code) || notAFile;
    // Closing would otherwise replay the journal into the file and delete it: keep the evidence as it was.
    if (mDb) sqlite3_db_config(mDb, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    Close();
    mValues.DeleteAll();
    return false;
  };

  int rc = SQLITE_OK;
  std::string message;
  if (!OpenForWriting(message, rc)) return fail(rc, message);

  // Check before changing anything, so a bad file is moved aside exactly as it was found.
  std::string check;
  if ((rc = QueryText(mDb, "PRAGMA quick_check", check)) != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    structural = true;
    return fail(SQLITE_CORRUPT, "integrity check: " + check);
  }
  if (!SetUp(message, rc, structural)) return fail(rc, message);

  int code = SQLITE_OK;
  if (!LoadRows(message, code)) return fail(code, message);
  return true;
}

bool SqliteStore::LoadReadOnly(std::string& error) {
  std::error_code ec;
  if (fs::is_regular_file(mPath, ec) && fs::file_size(mPath, ec) == 0) return true;  // an empty file holds no save
  // Without a journal to replay the file alone is the save: read it as an unchanging file, which makes no -shm
  // (one made by a reader would copy the file's read-only mode and keep a later writer out). With one, read it
  // as a reader beside other connections, and the file alone only when that is impossible.
  const std::string wal = mPath + "-wal", shm = mPath + "-shm";
  bool hadShm = fs::exists(shm, ec);
  bool journal = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0;
  std::string immutable = "file:" + UriPath(mPath) + "?immutable=1";
  std::vector<std::string> names = {immutable};
  if (journal) names.insert(names.begin(), mPath);
  bool loaded = false;
  for (const std::string& name : names) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK) {
      sqlite3_busy_timeout(db, kBusyTimeoutMs);
      mDb = db;
      int code = SQLITE_OK;
      loaded = LoadRows(error, code);
      mDb = nullptr;
    } else {
      error = db ? ErrorText(db) : sqlite3_errstr(rc);
    }
    sqlite3_close_v2(db);
    if (loaded) break;
    mValues.DeleteAll();
  }
  if (!hadShm) fs::remove(shm, ec);
  if (!journal && fs::exists(wal, ec) && fs::file_size(wal, ec) == 0) fs::remove(wal, ec);
  return loaded;
}

bool SqliteStore::Prepare(std::string& error) {
  for (auto [sql, st] : {std::pair{kUpsert, &mUpsert}, {kDelete, &mDelete}, {kDeleteAll, &mDeleteAll}}) {
    if (sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) != SQLITE_OK) {
      error = ErrorText(mDb);
      return false;
    }
  }
  return true;
}

bool SqliteStore::LoadRows(std::string& error, int& code) {
  sqlite3_stmt* st = nullptr;
  code = sqlite3_prepare_v2(mDb, kSelectAll, -1, &st, nullptr);
  if (code != SQLITE_OK) {
    error = ErrorText(mDb);
    return false;
  }
  while ((code = sqlite3_step(st)) == SQLITE_ROW) {
    ParsedRow row = ParseRow(st);
    if (row.value) {
      mValues.SetValue(row.key, std::move(*row.value));
    } else {
      Log::Warning("[STORE] Skipping the saved value \"{0}\": {1}", row.key, row.problem);
    }
  }
  bool ok = code == SQLITE_DONE;
  if (!ok) error = ErrorText(mDb);
  sqlite3_finalize(st);
  return ok;
}

std::string SqliteStore::MoveAside() {
  std::error_code ec;
  std::string base = mPath + ".corrupt-" + Timestamp();
  std::string aside = base;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(mPath, aside, ec);
  if (ec) {
    Log::Error("[STORE] Cannot move the unreadable save database {0} aside: {1}", mPath, ec.message());
    return "";
  }
  // The journals belong to the bad file: a stale WAL beside a fresh database would be replayed into it.
  for (const char* suffix : {"-wal", "-journal"}) {
    std::string journal = mPath + suffix;
    if (!fs::exists(journal, ec)) continue;
    if (fs::file_size(journal, ec) == 0 && fs::remove(journal, ec)) continue;  // nothing in it worth keeping
    fs::rename(journal, aside + suffix, ec);
    if (ec && !fs::remove(journal, ec)) {
      Log::Error("[STORE] Cannot move {0} aside: {1}", journal, ec.message());
      return "";
    }
  }
  fs::remove(mPath + "-shm", ec);
  return aside;
}

bool SqliteStore::Step(sqlite3_stmt* stmt, std::string& error) {
  int rc = sqlite3_step(stmt);
  bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!ok) error = ErrorText(mDb);
  sqlite3_reset(stmt);
  return ok;
}

bool SqliteStore::WriteRow(const std::string& key, std::string& error) {
  if (!mDb) {
    error = "no save database is open";
    return false;
  }
  const Value* value = mValues.FindValue(key);
  sqlite3_stmt* st = value ? mUpsert : mDelete;
  // Bound texts are only read during the step below, so SQLITE_STATIC is safe.
  sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
  if (value) {
    sqlite3_bind_int(st, 2, static_cast<int>(KindOf(*value)));
    sqlite3_bind_null(st, 3);
    sqlite3_bind_null(st, 4);
    sqlite3_bind_null(st, 5);
    if (const int* i = std::get_if<int>(value)) {
      sqlite3_bind_int(st, 3, *i);
    } else if (const float* f = std::get_if<float>(value)) {
      sqlite3_bind_double(st, 4, static_cast<double>(*f));  // float -> double -> float is exact
    } else {
      const std::string& s = std::get<std::string>(*value);
      sqlite3_bind_text64(st, 5, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
  }
  return Step(st, error);
}

bool SqliteStore::WritePending(std::string& error) {
  mOutOfSpace = false;
  if (sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = ErrorText(mDb);
    mOutOfSpace = IsOutOfSpace(mDb);
    return false;
  }
  bool ok = true;
  if (mRewriteAll) {
    ok = Step(mDeleteAll, error);
    for (const Entry& e : mValues.Entries()) {
      if (!ok) break;
      ok = WriteRow(e.key, error);
    }
  } else {
    for (const std::string& key : mPending) {
      if (!ok) break;
      ok = WriteRow(key, error);
    }
  }
  if (ok && sqlite3_exec(mDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = ErrorText(mDb);
    ok = false;
  }
  if (!ok) mOutOfSpace = IsOutOfSpace(mDb);
  // A rolled-back transaction leaves the table as the last commit had it: the same keys are written next time.
  if (!ok && !sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
  return ok;
}

void SqliteStore::Flush(bool force) {
  TakeWorkerMessages();
  if (mPending.empty() && !mRewriteAll) return;
  auto now = std::chrono::steady_clock::now();
  if (!force && lastWriteFailed() && now - mFailedAt < mRetryDelay) return;
  std::string what = mRewriteAll           ? std::string("the whole save")
                     : mPending.size() == 1 ? fmt::format("key \"{0}\"", *mPending.begin())
                                            : fmt::format("{0} changed values", mPending.size());
  std::string error;
  bool ok = false;
  if (!mMayWrite) {
    error = mPath + " could not be read, so it is left as it is";
  } else if (!mDb) {
    // Nothing open for writing yet: try again, and rewrite the whole table from memory when it opens.
    int code = SQLITE_OK;
    bool structural = false;
    if (OpenForWriting(error, code) && SetUp(error, code, structural)) {
      mRewriteAll = true;
      what = "the whole save";
      ok = WritePending(error);
    }
    if (!ok) Close();
  } else {
    // The last try lacked room: the journal gives its space back before anything is written again.
    if (mOutOfSpace) CutJournal();
    ok = WritePending(error);
    // The journal may hold what the disk lacks: copy it into the database, cut it to nothing and try once more.
    // Should the database itself lack the room to take the journal, the older backups make way: the save in
    // play comes first, and the newest backup stays.
    if (!ok && mOutOfSpace) {
      if (CutJournal()) ok = WritePending(error);
      if (!ok && mOutOfSpace && DropOlderBackups() && CutJournal()) ok = WritePending(error);
    }
  }
  if (ok) {
    mPending.clear();
    mRewriteAll = false;
    ++mStats.commits;
    ++mCommitsSinceBackup;
    StartWorker();  // after a reconnect
    double clock = Now();
    if (mWorker && clock - mLastBackupAt >= mSettings.backupInterval) {
      mLastBackupAt = clock;
      mWorker->RequestBackup();
      mCommitsSinceBackup = 0;
    }
  } else {
    ++mStats.failedCommits;
    mFailedAt = now;
  }
  ReportWrite(ok, what, error);
}

bool SqliteStore::DropOlderBackups() {
  int removed = mWorker ? mWorker->DropOlderBackups() : 0;
  if (removed > 0)
    Log::Warning("[STORE] The disk is full: {0} older backup{1} of {2} removed to make room for the save", removed,
                 removed == 1 ? " was" : "s were", mPath);
  return removed > 0;
}

// A full checkpoint by the game's connection, which then truncates the journal to nothing. It syncs, so it only
// runs when a write has failed for lack of space.
bool SqliteStore::CutJournal() {
  int log = 0, done = 0;
  int rc = sqlite3_wal_checkpoint_v2(mDb, "main", SQLITE_CHECKPOINT_TRUNCATE, &log, &done);
  if (rc == SQLITE_OK) mJournalFrames = 0;
  return rc == SQLITE_OK;
}

void SqliteStore::Changed(const std::string& key) {
  mPending.insert(key);
  if (!inBatch()) Flush(true);
}

void SqliteStore::SetInt(const std::string& key, int value) {
  mValues.SetInt(key, value);
  Changed(key);
}

void SqliteStore::SetFloat(const std::string& key, float value) {
  mValues.SetFloat(key, value);
  Changed(key);
}

void SqliteStore::SetString(const std::string& key, const std::string& value) {
  mValues.SetString(key, value);
  Changed(key);
}

void SqliteStore::DeleteKey(const std::string& key) {
  mValues.DeleteKey(key);
  Changed(key);
}

void SqliteStore::DeleteAll() {
  mValues.DeleteAll();
  mPending.clear();
  mRewriteAll = true;
  // The backups hold the erased game: a damage later must never bring it back. No backup is taken again until
  // the erase is on disk (BackupNow refuses while it is not, and the worker drops one asked for before).
  if (mWorker) mWorker->DropBackups();
  else SaveBackups::Drop(mPath);
  mCommitsSinceBackup = 0;
  TakeNotice();
  if (!inBatch()) Flush(true);
}
