// The file store: exact values and keys across reopen, crash durability, bad files and rows, failing writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

#include "StoreTestSupport.h"
#include "support/FileSizeLimit.h"
#include "platform/store/SaveBackups.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

// Runs `body` in a child process that kills itself with SIGKILL when done, before any destructor of its own
// locals runs: no close, no checkpoint, no flush.
void RunAndKill(const std::function<void()>& body) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    body();
    // Reached only if the body returned without killing itself; the exit then counts as a normal
    // end, and the parent's WIFSIGNALED check below fails.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Names of the files that a store has moved aside, sorted so that two listings can be compared
// directly. The bad-file test also relies on this order: it takes the first name for the database,
// with its journal after it.
std::vector<std::string> AsideFiles(const ScratchDir& dir) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(dir.path())) {
    std::string name = e.path().filename().string();
    if (name.rfind("save.db.corrupt-", 0) == 0) out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The bit pattern of a float, for comparisons stricter than ==, which takes 0.0 and -0.0 for
// equal. memcpy is the defined way to read those bytes; a pointer cast would break the aliasing
// rules.
uint32_t Bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

}  // namespace

TEST(SqliteStore, ValuesComeBackExactlyAfterReopen) {
  ScratchDir dir;
  // Values that a detour through text or rounding would change: 1/3 has no finite binary form,
  // FLT_TRUE_MIN is subnormal, and 16777216 is 2^24, above which a float no longer holds every
  // integer.
  const std::vector<float> floats = {0.1f, 1.0f / 3.0f, FLT_MIN, FLT_TRUE_MIN, FLT_MAX, -FLT_MAX, 16777216.0f,
                                     -123.456f, INFINITY, -INFINITY, 3.0f, 1e-38f, 0.0f};
  const std::vector<int> ints = {0, 1, -1, 400, INT_MAX, INT_MIN};
  // The string with a nul inside is built with its length, 3 + 1 + 6 = 10, because a plain literal
  // would end at the nul. The last value would erase rows if it were spliced into a statement
  // instead of bound.
  const std::vector<std::string> strings = {"", "plain", std::string("nul\0inside", 10), "ünïcödé ✓",
                                            "{\"productItems\":[\"Oil\",\"Barrel\"]}", std::string(1 << 20, 'z'),
                                            "line\nbreak\ttab'quote\"dq", "x'); DELETE FROM kv; --"};
  {
    SqliteStore s(dir / "save.db");
    ASSERT_TRUE(s.isOpen());
    for (size_t i = 0; i < floats.size(); ++i) s.SetFloat("f" + std::to_string(i), floats[i]);
    for (size_t i = 0; i < ints.size(); ++i) s.SetInt("i" + std::to_string(i), ints[i]);
    for (size_t i = 0; i < strings.size(); ++i) s.SetString("s" + std::to_string(i), strings[i]);
    // Kept out of the list because a NaN is equal to nothing, itself included, and its exact bits
    // are not promised. SQLite turns a bound NaN into NULL, so the store has to bring it back from
    // that.
    s.SetFloat("nan", std::nanf(""));
    EXPECT_FALSE(s.lastWriteFailed());
  }
  SqliteStore s(dir / "save.db");
  for (size_t i = 0; i < floats.size(); ++i) {
    SCOPED_TRACE(floats[i]);
    // Each default passed to a getter here (-1, 12345, "?") is absent from the list it is used
    // with, so a key that was lost cannot pass for one that was kept.
    EXPECT_EQ(Bits(s.GetFloat("f" + std::to_string(i), -1)), Bits(floats[i]));
  }
  for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(s.GetInt("i" + std::to_string(i), 12345), ints[i]);
  for (size_t i = 0; i < strings.size(); ++i) EXPECT_EQ(s.GetString("s" + std::to_string(i), "?"), strings[i]);
  EXPECT_TRUE(std::isnan(s.GetFloat("nan", 0)));
}

TEST(SqliteStore, FileHoldsOneKvTableInWalMode) {
  ScratchDir dir;
  {
    SqliteStore s(dir / "save.db");
    s.SetInt("money", 400);
    s.SetFloat("carry", 0.5f);
    s.SetString("pos", "{}");
  }
  RawDb raw(dir / "save.db");
  // WAL mode is recorded in the database file, so this separate connection sees it although the
  // store has closed.
  EXPECT_EQ(raw.Column("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw.Column("SELECT name FROM sqlite_master WHERE type = 'table'"), "kv");
  EXPECT_EQ(raw.Column("SELECT name FROM pragma_table_info('kv') ORDER BY cid"), "key|kind|ival|fval|sval");
  // In key order the rows are carry, money and pos, hence the kinds 2 (float), 1 (int) and 3
  // (string). Each row fills the one column of its kind and leaves the other two NULL, printed
  // here as '-'.
  EXPECT_EQ(raw.Column("SELECT kind || ',' || ifnull(ival,'-') || ',' || ifnull(fval,'-') || ',' || ifnull(sval,'-') "
                       "FROM kv ORDER BY key"),
            "2,-,0.5,-|1,400,-,-|3,-,-,{}");
}

TEST(SqliteStore, KeysAreStoredVerbatim) {
  ScratchDir dir;
  // Keys that would go wrong if they were pasted into SQL, read as parameters or matched as
  // patterns, along with a nul inside (length 3 + 1 + 3 = 7), non-ASCII text and the empty key.
  const std::vector<std::string> keys = {"'; DROP TABLE kv; --",
                                         "Robert'); DELETE FROM kv WHERE ('1'='1",
                                         "a\"b\"c",
                                         "?1 ?2 :name @x $y",
                                         "%_*[]",
                                         "MoneyStacker_Factory_Pile 1_total_money",
                                         std::string("nul\0key", 7),
                                         "ключ",
                                         ""};
  {
    SqliteStore s(dir / "save.db");
    for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], static_cast<int>(i) + 100);
  }
  {
    SqliteStore s(dir / "save.db");
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> got;
    for (auto& e : s.Entries()) got.push_back(e.key);
    // Entries() has to list the keys in byte order, which is how std::string compares: the empty
    // key comes first and the Cyrillic one, whose bytes are above ASCII, last.
    EXPECT_EQ(got, sorted);
    for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s.GetInt(keys[i], -1), static_cast<int>(i) + 100);
  }
  RawDb raw(dir / "save.db");
  EXPECT_EQ(raw.Column("SELECT count(*) FROM kv"), std::to_string(keys.size()));
  // The key that carries a DROP TABLE was written first, with 0 + 100, and is found by its exact
  // text when bound as a parameter.
  EXPECT_EQ(raw.Column("SELECT ival FROM kv WHERE key = ?1", keys[0]), "100");
}

TEST(SqliteStore, EveryReportedWriteSurvivesAKill) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  // The pipe carries the child's reports: it sends i only after all three writes of round i have
  // returned, so a number read here stands for writes the store has already accepted.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(fds[0]);
    SqliteStore s(path);
    for (int i = 1; i < 1000000; ++i) {
      s.SetInt("counter", i);
      s.SetString("last", std::to_string(i));
      s.SetFloat("half", i * 0.5f);
      if (write(fds[1], &i, sizeof i) != sizeof i) _exit(2);
    }
    _exit(2);
  }
  // While the parent held its own copy of the write end, the read loop after the kill would never
  // see the end of the pipe and would hang.
  close(fds[1]);
  int reported = 0, v = 0;
  while (reported < 300 && read(fds[0], &v, sizeof v) == sizeof v) reported = v;
  kill(pid, SIGKILL);
  while (read(fds[0], &v, sizeof v) == sizeof v) reported = v;  // reports sent before the kill landed
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own";
  ASSERT_GE(reported, 300);
  EXPECT_TRUE(fs::exists(path + "-wal"));  // nothing was checkpointed: the values come back from the journal

  SqliteStore s(path);
  int counter = s.GetInt("counter", 0);
  // The kill may land after a write and before its report, never before a reported write.
  EXPECT_GE(counter, reported);
  // With 300 as the last report, the counter may be 300 or 301: round 301 can have reached the
  // file before its report was sent, but round 302 cannot have begun.
  EXPECT_LE(counter, reported + 1);
  std::string last = s.GetString("last", "");
  // Outside a batch each write is a commit of its own. A kill between the first and second write
  // of round 301 leaves counter at 301, last at "300" and half at 150, so these two may trail by
  // one round.
  EXPECT_TRUE(last == std::to_string(counter) || last == std::to_string(counter - 1)) << last << " vs " << counter;
  float half = s.GetFloat("half", 0);
  EXPECT_TRUE(half == counter * 0.5f || half == (counter - 1) * 0.5f) << half;
}

// One kind of unusable save. `make` is called with a path in a new, empty directory and must leave
// something there, since the test reads it before any store opens it.
struct BadFileCase {
  const char* name;
  std::function<void(const std::string& path)> make;
  size_t moved = 1;  // files moved aside (the database and its journal)
};

TEST(SqliteStore, UnreadableFileIsMovedAsideAndAFreshOneStarted) {
  const std::vector<BadFileCase> cases = {
      {"text file", [](const std::string& p) { WriteFile(p, std::string(5000, 'x') + "not a database\n"); }},
      {"truncated",
       [](const std::string& p) {
         { SqliteStore s(p); for (int i = 0; i < 500; ++i) s.SetString("k" + std::to_string(i), std::string(50, 'v')); }
         // SQLite's file header alone takes 100 bytes, so 60 bytes cut it in the middle.
         fs::resize_file(p, 60);
       }},
      {"damaged page",
       [](const std::string& p) {
         { SqliteStore s(p); for (int i = 0; i < 500; ++i) s.SetString("k" + std::to_string(i), std::string(50, 'v')); }
         std::string bytes = ReadFile(p);
         // Makes sure that the third page exists before it is overwritten. With pages of 4096
         // bytes the loop below fills bytes 8192 to 12287, so the header and the schema in page 1
         // stay intact and the damage shows only beyond them.
         ASSERT_GT(bytes.size(), 4096u * 4);
         for (size_t i = 4096 * 2; i < 4096 * 3; ++i) bytes[i] = static_cast<char>(i * 7);
         WriteFile(p, bytes);
       }},
      {"directory", [](const std::string& p) { fs::create_directory(p); }},
      {"foreign kv table",
       [](const std::string& p) {
         RawDb raw(p);
         // A sound SQLite file whose kv table has other columns. It has to be treated like a
         // damaged save: moved aside whole, not altered or added to.
         ASSERT_TRUE(raw.Exec("CREATE TABLE kv(name TEXT, amount INTEGER); INSERT INTO kv VALUES('a', 1)"));
       }},
      {"garbage with a stale journal",
       [](const std::string& p) {
         // A clean close would fold the journal into the database and delete it. Killing the
         // writer leaves a -wal file behind that still holds "ghost".
         RunAndKill([&] {
           SqliteStore s(p);
           s.SetInt("ghost", 1);
           raise(SIGKILL);
         });
         ASSERT_TRUE(fs::exists(p + "-wal"));
         std::string bytes = ReadFile(p);
         // Only the first 100 bytes, the database header, are replaced. The journal must move
         // aside together with this file, hence the 2 below; left in place, it would lie next to
         // the fresh database under the very name SQLite looks for.
         WriteFile(p, std::string(100, 'G') + (bytes.size() > 100 ? bytes.substr(100) : ""));
       },
       2},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir / "save.db";
    c.make(path);
    SaveBackups::Drop(path);  // the quit's backup of the store that made the file: here there is none
    const bool wasDir = fs::is_directory(path);
    const std::string before = wasDir ? "" : ReadFile(path);
    // Created after the bad file was made, so that messages from the stores used to make it are
    // not counted.
    LogRecorder log;
    {
      SqliteStore s(path);
      ASSERT_TRUE(s.isOpen());
      EXPECT_TRUE(s.Entries().empty());
      EXPECT_FALSE(s.HasKey("ghost"));
      EXPECT_NE(s.notice().find("a new game has started"), std::string::npos) << s.notice();
      s.SetInt("money", 5);
      EXPECT_FALSE(s.lastWriteFailed());
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    std::vector<std::string> aside = AsideFiles(dir);
    ASSERT_EQ(aside.size(), c.moved);
    // A directory is moved aside as a directory; there is no content to compare in that case,
    // which is why the next check skips it.
    EXPECT_EQ(fs::is_directory(dir / aside[0]), wasDir);
    if (!wasDir) EXPECT_TRUE(ReadFile(dir / aside[0]) == before);  // the bad file is kept as it was
    SqliteStore again(path);
    EXPECT_EQ(again.GetInt("money", 0), 5);
    EXPECT_EQ(AsideFiles(dir), aside);  // the fresh file is healthy: nothing more is moved
  }
}

TEST(SqliteStore, EmptyFileIsAFreshDatabaseNotACorruptOne) {
  ScratchDir dir;
  // SQLite takes a file of zero bytes for an empty database, so it must not go down the path of
  // the damaged ones: no error, nothing moved aside.
  WriteFile(dir / "save.db", "");
  LogRecorder log;
  SqliteStore s(dir / "save.db");
  s.SetInt("money", 1);
  EXPECT_TRUE(s.isOpen());
  EXPECT_EQ(log.Count(LogLevel::Error), 0);
  EXPECT_TRUE(AsideFiles(dir).empty());
}

TEST(SqliteStore, BadRowsAreSkippedAndTheOthersLoad) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  {
    RawDb raw(path);
    // Such rows can exist because SQLite's column types are only preferences: 'abc' stays text in
    // an INTEGER column, and a TEXT primary key accepts NULL. The table is made by hand since the
    // store's setters take only typed values.
    ASSERT_TRUE(raw.Exec(
        "CREATE TABLE kv(key TEXT PRIMARY KEY, kind INTEGER, ival INTEGER, fval REAL, sval TEXT);"
        "INSERT INTO kv VALUES('good_int', 1, 42, NULL, NULL), ('good_float', 2, NULL, 1.5, NULL),"
        " ('good_string', 3, NULL, NULL, 'hi'),"
        " ('unknown_kind', 9, 1, NULL, NULL), ('kind_null', NULL, 1, NULL, NULL),"
        " ('int_as_text', 1, 'abc', NULL, NULL), ('int_too_big', 1, 10000000000, NULL, NULL),"
        " ('int_missing', 1, NULL, NULL, NULL), ('float_as_text', 2, NULL, 'x', NULL),"
        " ('float_too_big', 2, NULL, 1e300, NULL), ('float_max', 2, NULL, 3.4028234663852886e38, NULL),"
        " ('string_missing', 3, NULL, NULL, NULL), ('string_blob', 3, NULL, NULL, x'00ff'),"
        " (NULL, 1, 1, NULL, NULL)"));
  }
  {
    LogRecorder log;
    SqliteStore s(path);
    // One warning for each skipped row: 14 rows go in and 4 load (the three good ones and
    // float_max), which leaves 10.
    EXPECT_EQ(log.Count(LogLevel::Warning), 10);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(s.GetInt("good_int", 0), 42);
    EXPECT_EQ(s.GetFloat("good_float", 0), 1.5f);
    EXPECT_EQ(s.GetString("good_string", ""), "hi");
    // This double is exactly FLT_MAX, so the range check has to include its upper end, while 1e300
    // has to be refused.
    EXPECT_EQ(s.GetFloat("float_max", 0), FLT_MAX);
    EXPECT_EQ(s.GetFloat("float_too_big", -1), -1);  // not an infinity
    EXPECT_EQ(s.Entries().size(), 4u);
    EXPECT_EQ(s.GetInt("int_too_big", -1), -1);
    EXPECT_TRUE(AsideFiles(dir).empty());
    s.SetInt("int_too_big", 7);  // a skipped key can be written again
    EXPECT_FALSE(s.lastWriteFailed());
  }
  EXPECT_EQ(SqliteStore(path).GetInt("int_too_big", -1), 7);
}

TEST(SqliteStore, FailingWritesAreReportedOnceAndCaughtUpLater) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  // Held by pointer so that the test can close the store before it reopens the path; the second
  // store then shows what reached the file, not what the first one had in memory.
  auto store = std::make_unique<SqliteStore>(path);
  SqliteStore& s = *store;
  std::vector<std::string> shown;
  s.onWriteError = [&](const std::string& text) { shown.push_back(text); };
  s.SetInt("before", 1);
  ASSERT_FALSE(s.lastWriteFailed());

  LogRecorder log;
  const std::string big(1 << 20, 'b');
  {
    // A value of 1 MiB cannot be written below a limit of 256 KiB, so the commit fails. The limit
    // ends with this scope.
    FileSizeLimit full(256 * 1024);
    s.SetString("big", big);
    EXPECT_TRUE(s.lastWriteFailed());
    EXPECT_EQ(s.GetString("big", ""), big);  // the game goes on with the new value
    s.SetInt("during", 2);
    s.DeleteKey("before");
    EXPECT_TRUE(s.lastWriteFailed());
  }
  // Three changes went unsaved, but they belong to one streak of failures, so there is one message
  // to the player and one error in the log. It names the key whose write began the streak.
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown[0].find("\"big\""), std::string::npos) << shown[0];

  // The retry delay keeps its default here, and still this write has to catch up at once: only
  // frames are held back after a failure, as the foreign lock test below shows.
  s.SetInt("after", 3);  // the disk takes writes again: everything changed meanwhile is written too
  EXPECT_FALSE(s.lastWriteFailed());
  {
    FileSizeLimit full(256 * 1024);
    s.SetString("big2", std::string(1 << 21, 'c'));
  }
  EXPECT_EQ(shown.size(), 2u);  // a new failing streak is shown again
  // The value that could not be written is gone from memory too, so the catch-up has nothing large
  // left to write, and big2 must not turn up after the reopen.
  s.DeleteKey("big2");
  EXPECT_FALSE(s.lastWriteFailed());

  store.reset();
  SqliteStore again(path);
  EXPECT_EQ(again.GetString("big", ""), big);
  EXPECT_EQ(again.GetInt("during", 0), 2);
  EXPECT_EQ(again.GetInt("after", 0), 3);
  EXPECT_FALSE(again.HasKey("before"));
  EXPECT_FALSE(again.HasKey("big2"));
}

TEST(SqliteStore, ErasingEverythingWhileWritesFailIsCaughtUpLater) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  auto store = std::make_unique<SqliteStore>(path);
  SqliteStore& s = *store;
  s.SetString("pad", std::string(600 * 1024, 'p'));  // pushes the journal past the limit below
  s.SetInt("money", 900);
  {
    // An erase is a commit as well and has to append to the journal, which the 600 KiB value has
    // already pushed beyond these 64 KiB.
    FileSizeLimit full(64 * 1024);
    s.DeleteAll();
    EXPECT_TRUE(s.lastWriteFailed());
    EXPECT_FALSE(s.HasKey("money"));
  }
  // The catch-up has to put the held-back erase before this value. Without the erase, money and
  // pad would return at the next open; with the erase last, session-minutes would be lost.
  s.SetInt("session-minutes", 1);
  EXPECT_FALSE(s.lastWriteFailed());
  store.reset();
  SqliteStore again(path);
  EXPECT_FALSE(again.HasKey("money"));
  EXPECT_FALSE(again.HasKey("pad"));
  EXPECT_EQ(again.GetInt("session-minutes", 0), 1);
}

TEST(SqliteStore, NoDatabaseMeansEveryWriteFailsButTheGameGoesOn) {
  ScratchDir dir;
  // A regular file where a directory is needed stops root as well, which permission bits would
  // not, so the test works under any user.
  WriteFile(dir / "blocker", "a file where the data directory should be");
  LogRecorder log;
  SqliteStore s(dir / "blocker/crudeworks/save.db");
  EXPECT_FALSE(s.isOpen());
  EXPECT_GE(log.Count(LogLevel::Error), 1);
  EXPECT_EQ(ReadFile(dir / "blocker"), "a file where the data directory should be");  // not moved aside
  // Known from the start, before any write: the HUD shows it from the first frame.
  EXPECT_TRUE(s.lastWriteFailed());
  EXPECT_NE(s.writeProblem().find("save.db cannot be created"), std::string::npos) << s.writeProblem();

  int shown = 0;
  s.onWriteError = [&](const std::string&) { ++shown; };
  s.SetInt("money", 5);
  s.SetInt("money", 6);
  s.DeleteAll();
  // A write after an erase, all in memory: the final read has to give 7, neither the erased 6 nor
  // the default 400.
  s.SetInt("money", 7);
  EXPECT_TRUE(s.lastWriteFailed());
  EXPECT_EQ(shown, 0) << "the streak began at the open";
  EXPECT_EQ(s.GetInt("money", 400), 7);
}

TEST(SqliteStore, ABatchReachesTheFileWholeOrNotAtAll) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  {
    SqliteStore s(path);
    s.SetInt("money", 400);
  }
  // Killed in the middle of a batch (a frame): nothing of it is in the file.
  RunAndKill([&] {
    SqliteStore s(path);
    s.BeginBatch();
    s.SetInt("money", 395);
    s.BeginBatch();  // nested: commits with the outer one
    s.SetInt("Shop_A_interactor_money", 25);
    // If this inner EndBatch committed, money 395 and the shop's 25 would be in the file after the
    // kill, and the checks below would find them.
    s.EndBatch();
    s.SetInt("total-construction-count", 1);
    kill(getpid(), SIGKILL);
  });
  {
    SqliteStore s(path);
    EXPECT_EQ(s.GetInt("money", 0), 400);
    EXPECT_FALSE(s.HasKey("Shop_A_interactor_money"));
    EXPECT_FALSE(s.HasKey("total-construction-count"));
  }
  // Killed right after it ended: all of it is.
  RunAndKill([&] {
    SqliteStore s(path);
    s.BeginBatch();
    s.SetInt("money", 395);
    s.SetInt("Shop_A_interactor_money", 25);
    // Deleting and rewriting a key within one batch must end with its last value: 395, then gone,
    // then 370.
    s.DeleteKey("money");
    s.SetInt("money", 370);
    s.EndBatch();
    // The kill comes straight after EndBatch, with no close in between, so the commit must be
    // complete by the time EndBatch returns.
    kill(getpid(), SIGKILL);
  });
  {
    SqliteStore s(path);
    EXPECT_EQ(s.GetInt("money", 0), 370);
    EXPECT_EQ(s.GetInt("Shop_A_interactor_money", 0), 25);
    // Erasing inside a batch: reads see it at once, the file at the end, with what was written after it.
    s.BeginBatch();
    s.DeleteAll();
    EXPECT_FALSE(s.HasKey("money"));
    s.SetInt("session-minutes", 1);
    s.EndBatch();
  }
  SqliteStore s(path);
  // Exactly one entry: the erase removed the old keys, and the value set after it in the same
  // batch survived.
  EXPECT_EQ(s.Entries().size(), 1u);
  EXPECT_EQ(s.GetInt("session-minutes", 0), 1);
}

namespace {

// Runs `body` as an unprivileged user, so file permissions bind it (root reads and writes everything): in a child
// that takes the uid of "nobody" when this process is root, in this process otherwise. `owned` is handed to that
// user first, so the body may change its permissions back.
void AsUnprivileged(const std::string& owned, const std::function<void()>& body) {
  if (geteuid() != 0) {
    body();
    return;
  }
  constexpr uid_t kNobody = 65534;
  // The iterator visits what is inside the directory but not the directory itself, which is why
  // that gets a chown of its own below. Both must happen before the child gives up root.
  for (auto& e : fs::recursive_directory_iterator(owned)) ASSERT_EQ(chown(e.path().c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(chown(owned.c_str(), kNobody, kNobody), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The group has to change first: once setuid has dropped root, the process may no longer
    // change its group.
    if (setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(3);
    body();
    // Failed checks are recorded in the child's copy of memory, which the parent cannot see, so
    // the exit code carries the result over. _exit also skips the exit handlers and static
    // destructors inherited from the parent.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child died";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (above)";
}

// The store is closed on return, so no connection is still open on the save when a test then
// changes its permissions or its mount.
void MakeSave(const std::string& path, int money) {
  SqliteStore s(path);
  s.SetInt("money", money);
  s.SetString("PlayerPosition", "{\"x\":3,\"y\":0,\"z\":4}");
}

// Plays a save that cannot be written: it is the save (not a fresh game), the reason is known, the game goes on
// in memory; once `allow` makes the file writable again, the next commit writes everything.
void PlayUnwritable(const std::string& path, const std::function<void()>& allow, const std::string& reasonHas) {
  auto store = std::make_unique<SqliteStore>(path);
  SqliteStore& s = *store;
  // Without a delay the first frame after `allow` tries the file again; with the default it could
  // still be held back and the check below would fail.
  s.setRetryDelay(std::chrono::milliseconds(0));
  // The save holds 900 and the default is 400, so a 400 here would mean that the store had started
  // a fresh game instead of loading the save.
  EXPECT_EQ(s.GetInt("money", 400), 900);
  EXPECT_EQ(s.GetString("PlayerPosition", ""), "{\"x\":3,\"y\":0,\"z\":4}");
  EXPECT_TRUE(s.lastWriteFailed());
  EXPECT_NE(s.writeProblem().find(reasonHas), std::string::npos) << s.writeProblem();
  s.BeginBatch();
  s.SetInt("money", 950);
  s.EndBatch();
  EXPECT_TRUE(s.lastWriteFailed());
  EXPECT_EQ(s.GetInt("money", 0), 950);

  allow();
  s.BeginBatch();
  // This frame changes only session-minutes, but the 950 from the failed frame has to reach the
  // file with it, as the reopened store checks.
  s.SetInt("session-minutes", 2);
  s.EndBatch();
  EXPECT_FALSE(s.lastWriteFailed()) << s.writeProblem();
  store.reset();
  SqliteStore again(path);
  EXPECT_EQ(again.GetInt("money", 0), 950);
  EXPECT_EQ(again.GetInt("session-minutes", 0), 2);
  EXPECT_EQ(again.GetString("PlayerPosition", ""), "{\"x\":3,\"y\":0,\"z\":4}");
}

}  // namespace

TEST(SqliteStore, ASaveThatCannotBeWrittenIsPlayedAndSavedOnceItCanBe) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> block, allow;
    const char* reason;
  };
  // SQLite creates its -wal and -shm files next to the database, so a read-only directory blocks
  // writing even when the file itself is writable. The two cases also have to give different
  // reasons.
  const std::vector<Case> cases = {
      {"read-only directory", [](const std::string& d) { chmod(d.c_str(), 0555); },
       [](const std::string& d) { chmod(d.c_str(), 0755); }, "cannot be written"},
      {"read-only file", [](const std::string& d) { chmod((d + "/save.db").c_str(), 0444); },
       [](const std::string& d) { chmod((d + "/save.db").c_str(), 0644); }, "read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir / "save.db";
    MakeSave(path, 900);
    AsUnprivileged(dir.path(), [&] {
      c.block(dir.path());
      PlayUnwritable(path, [&] { c.allow(dir.path()); }, c.reason);
    });
  }
  {
    SCOPED_TRACE("full disk at start");
    ScratchDir dir;
    const std::string path = dir / "save.db";
    MakeSave(path, 900);
    // Set before the store opens, so that the failure is met at the open. It is held by pointer
    // because `allow` lifts the limit in the middle of the run by destroying it.
    auto full = std::make_unique<FileSizeLimit>(4096);  // the journal's index cannot be made
    PlayUnwritable(path, [&] { full.reset(); }, "cannot be written");
  }
}

TEST(SqliteStore, ASaveOnAReadOnlyFileSystemIsPlayedAndSavedOnceItIsWritable) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
  ScratchDir dir;
  const std::string mnt = dir / "mnt";
  fs::create_directories(mnt);
  if (mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=4m") != 0) GTEST_SKIP() << "cannot mount: " << strerror(errno);
  // Locals are destroyed in reverse order, so the file system is detached before `dir` goes, also
  // when an ASSERT or a skip leaves the test early. MNT_DETACH works even while files on it are
  // still open.
  struct Unmount {
    std::string at;
    ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
  } unmount{mnt};
  const std::string path = mnt + "/save.db";
  MakeSave(path, 900);
  // A read-only mount binds root too, so no unprivileged child is needed here. The kernel refuses
  // this remount while a file is open for writing, so MakeSave must have closed its store.
  ASSERT_EQ(mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << strerror(errno);
  PlayUnwritable(path, [&] { ASSERT_EQ(mount(nullptr, mnt.c_str(), nullptr, MS_REMOUNT, nullptr), 0); },
                 "cannot be written");
}

TEST(SqliteStore, ASaveThatCannotBeReadIsNeverWrittenOver) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  MakeSave(path, 900);
  const std::string before = ReadFile(path);
  AsUnprivileged(dir.path(), [&] {
    chmod(path.c_str(), 0);
    auto store = std::make_unique<SqliteStore>(path);
    SqliteStore& s = *store;
    s.setRetryDelay(std::chrono::milliseconds(0));
    // Decided at the open: this store never saw the save's values, so anything it wrote would
    // replace a game it does not know.
    EXPECT_FALSE(s.mayWrite());
    EXPECT_TRUE(s.lastWriteFailed());
    EXPECT_NE(s.writeProblem().find("cannot be read"), std::string::npos) << s.writeProblem();
    EXPECT_EQ(s.GetInt("money", 400), 400);  // a game in memory...
    s.SetInt("money", 10);
    chmod(path.c_str(), 0644);
    // The file is accessible again by now and the retry delay is zero, so only the refusal made at
    // the open keeps this write, and the close after it, from touching the save.
    s.SetInt("money", 20);
    store.reset();
    EXPECT_TRUE(SqliteStore(path).GetInt("money", 0) == 900) << "...that never replaces the save it could not read";
  });
  EXPECT_EQ(SqliteStore(path).GetInt("money", 0), 900);
}

TEST(SqliteStore, AForeignLockCostsAShortWaitAndFramesRetryOnlyNowAndThen) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  SqliteStore s(path);
  s.SetInt("money", 1);
  RawDb other(path);
  // BEGIN IMMEDIATE takes the write lock without writing anything and keeps it until the COMMIT
  // below, so the store's commits fail in the meantime.
  ASSERT_TRUE(other.Exec("BEGIN IMMEDIATE"));  // another program holds the write lock
  auto t0 = std::chrono::steady_clock::now();
  for (int frame = 0; frame < 50; ++frame) {
    s.BeginBatch();
    s.SetInt("money", 2 + frame);
    s.EndBatch();
  }
  auto waited = std::chrono::steady_clock::now() - t0;
  EXPECT_TRUE(s.lastWriteFailed());
  EXPECT_NE(s.writeProblem().find("locked"), std::string::npos) << s.writeProblem();
  // With a wait of a second per write these frames took 50 s; now only the first commit waits, briefly.
  EXPECT_LT(waited, std::chrono::seconds(5));
  ASSERT_TRUE(other.Exec("COMMIT"));
  s.BeginBatch();
  s.EndBatch();
  // The lock is free by now, so it is only the default retry delay that keeps this empty frame
  // from trying.
  EXPECT_TRUE(s.lastWriteFailed()) << "a frame right after a failure does not try again yet";
  s.setRetryDelay(std::chrono::milliseconds(0));
  s.BeginBatch();
  s.EndBatch();  // nothing new, but the held-back frames are written
  EXPECT_FALSE(s.lastWriteFailed());
  // Read through the other connection, so from the file: the last of the 50 frames wrote 2 + 49 =
  // 51, and the values held back before it were never needed.
  EXPECT_EQ(other.Column("SELECT ival FROM kv WHERE key = 'money'"), "51");
}
