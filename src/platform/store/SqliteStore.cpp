#include "platform/store/SqliteStore.h"

#include <sqlite3.h>

#include <cctype>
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

SqliteStore::SqliteStore(std::string path) : mPath(std::move(path)) {
  fs::path parent = fs::path(mPath).parent_path();
  if (!parent.empty()) EnsureDir(parent.string());  // a failure shows again as the open failing below

  std::string error;
  bool bad = false;
  if (TryOpen(error, bad)) return;
  if (bad) {
    std::string aside = MoveAside();
    if (!aside.empty()) {
      Log::Error("[STORE] The save database {0} is unreadable ({1}); moved it to {2} and started a fresh one",
                 mPath, error, aside);
      if (TryOpen(error, bad)) return;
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

SqliteStore::~SqliteStore() {
  Flush(true);
  Close();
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
  if ((code = sqlite3_exec(mDb, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
    error = ErrorText(mDb);
    return false;
  }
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
  if (sqlite3_exec(mDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = ErrorText(mDb);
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
  // A rolled-back transaction leaves the table as the last commit had it: the same keys are written next time.
  if (!ok && !sqlite3_get_autocommit(mDb)) sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
  return ok;
}

void SqliteStore::Flush(bool force) {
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
    ok = WritePending(error);
  }
  if (ok) {
    mPending.clear();
    mRewriteAll = false;
  } else {
    mFailedAt = now;
  }
  ReportWrite(ok, what, error);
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
  if (!inBatch()) Flush(true);
}
