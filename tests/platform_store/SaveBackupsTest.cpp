// The save's write path (one commit per frame that changes something, checkpoints off the game's connection) and
// its backups: taken, rotated, checked, restored when the save is damaged, dropped when the game is erased.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "StoreTestSupport.h"
#include "platform/store/SaveBackups.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

// Waits (at most 10 s) until `done` holds; the worker runs on its own clock.
bool Eventually(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  uintmax_t n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

void Frame(SqliteStore& s, const std::function<void()>& writes) {
  s.BeginBatch();
  writes();
  s.EndBatch();
}

// Settings that keep the worker from checkpointing or backing up on its own during a test.
SqliteStore::Settings Quiet() {
  SqliteStore::Settings q;
  q.checkpointPeriod = std::chrono::hours(1);
  q.backupInterval = 1e9;
  return q;
}

std::string MoneyIn(const std::string& file) { return RawDb(file).Column("SELECT ival FROM kv WHERE key = 'money'"); }

// Damages a save so that its open or its check fails.
struct Damage {
  const char* name;
  std::function<void(const std::string& path)> apply;
};

void FlipBits(const std::string& path, size_t offset, int count) {
  std::string bytes = ReadFile(path);
  for (int i = 0; i < count && offset + i < bytes.size(); ++i) bytes[offset + i] = static_cast<char>(bytes[offset + i] ^ 0x5a);
  WriteFile(path, bytes);
}

const std::vector<Damage>& Damages() {
  static const std::vector<Damage> damages = {
      {"flipped bits in a table page", [](const std::string& p) { FlipBits(p, 4096 + 0, 8); }},
      {"flipped bits in the header", [](const std::string& p) { FlipBits(p, 0, 16); }},
      {"truncated", [](const std::string& p) { fs::resize_file(p, 100); }},
      {"text", [](const std::string& p) { WriteFile(p, std::string(9000, 't')); }},
      {"a directory", [](const std::string& p) { fs::remove(p); fs::create_directory(p); }},
  };
  return damages;
}

// A save of a few hundred values (so its table spans several pages) with `money`, closed cleanly: the close
// takes the quit's backup.
void PlayAndQuit(const std::string& path, int money) {
  SqliteStore s(path, Quiet());
  Frame(s, [&] {
    for (int i = 0; i < 300; ++i) s.SetString("Zone_" + std::to_string(i) + "_state", std::string(40, 'z'));
    s.SetInt("money", money);
  });
}

}  // namespace

TEST(SaveWritePath, EachFrameThatChangesSomethingIsOneCommitAndAnEmptyFrameNone) {
  ScratchDir dir;
  SqliteStore s(dir / "save.db", Quiet());
  const uint64_t start = s.stats().commits;
  struct Case {
    const char* name;
    std::function<void()> frame;
    uint64_t commits;
  };
  const std::vector<Case> cases = {
      {"nothing written", [] {}, 0},
      {"one value", [&] { s.SetInt("money", 1); }, 1},
      {"a hundred writes over ten keys", [&] { for (int i = 0; i < 100; ++i) s.SetInt("k" + std::to_string(i % 10), i); }, 1},
      {"a delete and an erase with writes after it", [&] { s.DeleteKey("k1"); s.DeleteAll(); s.SetInt("money", 2); }, 1},
  };
  uint64_t before = start;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint64_t journal = s.stats().journalBytes;
    Frame(s, c.frame);
    EXPECT_EQ(s.stats().commits - before, c.commits);
    EXPECT_EQ(s.stats().journalBytes > journal, c.commits > 0);
    before = s.stats().commits;
  }
  for (int frame = 0; frame < 20; ++frame) Frame(s, [&] { s.SetInt("money", frame); });
  EXPECT_EQ(s.stats().commits - before, 20u) << "frames are never merged into one commit";
  EXPECT_EQ(s.stats().failedCommits, 0u);
}

TEST(SaveWritePath, TheGameConnectionNeverCheckpointsTheWorkerDoes) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  {
    // Without the worker's checkpoints the journal only grows: SQLite's own would have reset it at 1000 pages.
    SqliteStore::Settings none = Quiet();
    none.nudgeFrames = 0;
    SqliteStore s(path, none);
    for (int frame = 0; frame < 1200; ++frame) Frame(s, [&] { s.SetInt("money", frame); });
    EXPECT_GT(SizeOf(path + "-wal"), 1100u * 4096u);
    EXPECT_EQ(s.stats().checkpoints, 0u);
  }
  EXPECT_EQ(MoneyIn(path), "1199");

  struct Case {
    const char* name;
    std::chrono::milliseconds period;
    int nudgeFrames;
  };
  for (const Case& c : {Case{"at its period", std::chrono::milliseconds(5), 0},
                        Case{"nudged by a burst of frames", std::chrono::hours(1), 16}}) {
    SCOPED_TRACE(c.name);
    SqliteStore::Settings settings = Quiet();
    settings.checkpointPeriod = c.period;
    settings.nudgeFrames = c.nudgeFrames;
    SqliteStore s(path, settings);
    for (int frame = 0; frame < 400; ++frame)
      Frame(s, [&] { s.SetString("big", std::string(3000, 'a' + frame % 26)); });
    ASSERT_TRUE(Eventually([&] { return s.stats().checkpoints > 0 && s.stats().checkpointedBytes > 0; }));
    // Once a checkpoint has copied everything, the next commit starts the journal over and cuts it back.
    // (A write of the value a key already holds changes no page, so each try writes another.)
    int money = 0;
    ASSERT_TRUE(Eventually([&] {
      Frame(s, [&] { s.SetInt("money", ++money); });
      return SizeOf(path + "-wal") <= SqliteStore::kJournalSizeLimit + 4 * 4096;
    })) << "journal " << SizeOf(path + "-wal") << " bytes";
    EXPECT_EQ(MoneyIn(path), std::to_string(money));
  }
}

TEST(SaveBackups, TheLastThreeGoodSavesAreKeptAndTheQuitTakesOne) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  {
    SqliteStore s(path, Quiet());
    for (int money = 1; money <= 4; ++money) {
      Frame(s, [&] { s.SetInt("money", money); });
      std::string error;
      ASSERT_TRUE(s.BackupNow(error)) << error;
    }
    EXPECT_EQ(s.stats().backups, 4u);
    std::string error;
    s.BeginBatch();
    s.SetInt("money", 5);
    EXPECT_FALSE(s.BackupNow(error)) << "a frame's writes not yet on disk";
    EXPECT_NE(error.find("behind"), std::string::npos) << error;
    s.EndBatch();
  }
  // The quit's backup holds the last frame; the oldest two fell out.
  const std::vector<std::pair<int, std::string>> expected = {{1, "5"}, {2, "4"}, {3, "3"}};
  for (auto& [n, money] : expected) {
    SCOPED_TRACE(n);
    std::string error;
    EXPECT_TRUE(SaveBackups::Check(SaveBackups::PathOf(path, n), error)) << error;
    EXPECT_EQ(MoneyIn(SaveBackups::PathOf(path, n)), money);
  }
  EXPECT_FALSE(fs::exists(SaveBackups::PathOf(path, 4)));
  EXPECT_FALSE(fs::exists(SaveBackups::PendingPath(path)));

  // A quit with nothing changed since the last backup takes none.
  auto before = fs::last_write_time(SaveBackups::PathOf(path, 1));
  { SqliteStore s(path, Quiet()); }
  EXPECT_EQ(fs::last_write_time(SaveBackups::PathOf(path, 1)), before);
  EXPECT_EQ(MoneyIn(SaveBackups::PathOf(path, 2)), "4");
}

TEST(SaveBackups, BackupsAreTakenDuringPlayOffTheFrame) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  SqliteStore::Settings often = Quiet();
  often.backupInterval = 0;  // every commit asks for one; the worker takes them as it can
  SqliteStore s(path, often);
  Frame(s, [&] { s.SetInt("money", 10); });
  ASSERT_TRUE(Eventually([&] { return s.stats().backups >= 1; }));
  EXPECT_EQ(MoneyIn(SaveBackups::PathOf(path, 1)), "10");
}

TEST(SaveBackups, ADamagedSaveIsRestoredFromTheNewestGoodBackup) {
  for (const Damage& d : Damages()) {
    SCOPED_TRACE(d.name);
    ScratchDir dir;
    const std::string path = dir / "save.db";
    PlayAndQuit(path, 100);
    PlayAndQuit(path, 200);
    d.apply(path);
    const std::string damaged = fs::is_directory(path) ? "" : ReadFile(path);
    LogRecorder log;
    SqliteStore s(path, Quiet());
    ASSERT_TRUE(s.isOpen());
    EXPECT_EQ(s.GetInt("money", 0), 200);
    EXPECT_EQ(s.Entries().size(), 301u);
    EXPECT_NE(s.notice().find("restored from a backup"), std::string::npos) << s.notice();
    EXPECT_NE(s.notice().find("less than a minute"), std::string::npos) << s.notice();
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_NE(log.lines.back().text.find("restored backup 1"), std::string::npos) << log.lines.back().text;
    // The damaged file is kept as it was found, and the backups are still there.
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir.path())) {
      std::string name = e.path().filename().string();
      if (name.rfind("save.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos)
        kept = damaged.empty() ? fs::is_directory(e.path()) : ReadFile(e.path().string()) == damaged;
    }
    EXPECT_TRUE(kept);
    EXPECT_EQ(MoneyIn(SaveBackups::PathOf(path, 1)), "200");
    Frame(s, [&] { s.SetInt("money", 250); });
    EXPECT_FALSE(s.lastWriteFailed());
  }
}

TEST(SaveBackups, ABadBackupIsSkippedAndNoGoodOneMeansANewGame) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  PlayAndQuit(path, 100);
  PlayAndQuit(path, 200);
  PlayAndQuit(path, 300);
  FlipBits(path, 4096, 8);
  FlipBits(SaveBackups::PathOf(path, 1), 4096, 8);
  {
    LogRecorder log;
    SqliteStore s(path, Quiet());
    EXPECT_EQ(s.GetInt("money", 0), 200) << "backup 2";
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().text.find("restored backup 2"), std::string::npos) << log.lines.back().text;
    EXPECT_NE(log.lines.back().text.find("skipped: backup 1"), std::string::npos) << log.lines.back().text;
  }
  // The store above quit without a change: the save and backups 2 and 3 are as they were.
  FlipBits(path, 0, 16);
  for (int n = 1; n <= SaveBackups::kKept; ++n) WriteFile(SaveBackups::PathOf(path, n), "not a database at all");
  SqliteStore s(path, Quiet());
  EXPECT_TRUE(s.Entries().empty());
  EXPECT_NE(s.notice().find("a new game has started"), std::string::npos) << s.notice();
}

TEST(SaveBackups, ErasingTheGameDropsItsBackups) {
  ScratchDir dir;
  const std::string path = dir / "save.db";
  PlayAndQuit(path, 100);
  PlayAndQuit(path, 200);
  ASSERT_TRUE(fs::exists(SaveBackups::PathOf(path, 2)));
  {
    SqliteStore s(path, Quiet());
    s.BeginBatch();
    s.DeleteAll();  // the take-off, a reset, --reset
    EXPECT_FALSE(fs::exists(SaveBackups::PathOf(path, 1)));
    EXPECT_FALSE(fs::exists(SaveBackups::PathOf(path, 2)));
    std::string error;
    EXPECT_FALSE(s.BackupNow(error)) << "the erase is not on disk yet";
    s.SetInt("money", 400);
    s.EndBatch();
  }
  // The new game's quit backup is the only one; a damage now brings back the new game, never the finished one.
  EXPECT_EQ(MoneyIn(SaveBackups::PathOf(path, 1)), "400");
  EXPECT_FALSE(fs::exists(SaveBackups::PathOf(path, 2)));
  FlipBits(path, 0, 16);
  SqliteStore s(path, Quiet());
  EXPECT_EQ(s.GetInt("money", 0), 400);
  EXPECT_EQ(s.Entries().size(), 1u);
}
