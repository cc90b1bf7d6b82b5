// A real full disk: a 200 KB tmpfs (root only; skipped otherwise) that a filler file fills up. The save keeps its
// journal small, the log and the analytics file stop before the save's room, and nothing is lost once space
// returns; while it does not, the quit knows what was not saved.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "StoreTestSupport.h"
#include "platform/log/SideFile.h"
#include "platform/services/AnalyticsSinks.h"
#include "platform/store/SaveBackups.h"
#include "platform/store/SqliteStore.h"

namespace fs = std::filesystem;

namespace {

// A small tmpfs mounted for the test's life.
class SmallDisk {
 public:
  explicit SmallDisk(const ScratchDir& dir, const char* size = "200k") : mAt(dir / "disk") {
    fs::create_directories(mAt);
    mMounted = geteuid() == 0 && PrivateMounts() &&
               mount("tmpfs", mAt.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    if (!mMounted) mWhy = geteuid() != 0 ? "mounting needs root" : std::strerror(errno);
  }
  // Mounts made after this are this process's own: they go with it, even when a kill ends the test early.
  static bool PrivateMounts() {
    static const bool done = unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return done;
  }
  ~SmallDisk() {
    if (mMounted) umount2(mAt.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mMounted; }
  const std::string& why() const { return mWhy; }
  std::string operator/(const std::string& name) const { return mAt + "/" + name; }

  // Writes a filler file until the disk refuses more.
  void Fill() {
    std::ofstream out(*this / "filler", std::ios::binary | std::ios::app);
    const std::string block(4096, 'f');
    while (out.write(block.data(), block.size()) && out.flush()) {
    }
  }
  void Free() { fs::remove(*this / "filler"); }

 private:
  std::string mAt;
  bool mMounted = false;
  std::string mWhy;
};

uintmax_t SizeOf(const std::string& path) {
  std::error_code ec;
  uintmax_t n = fs::file_size(path, ec);
  return ec ? 0 : n;
}

// A late game's worth of values (a few hundred keys), then frames that change a few of them as play does.
void LateGame(SqliteStore& s) {
  s.BeginBatch();
  for (int i = 0; i < 300; ++i) s.SetInt("Zone_" + std::to_string(i) + "_money", i);
  s.SetInt("money", 1000);
  s.EndBatch();
}

// Every fifth frame also adds a value (new products, workers, drillers), so the database must grow.
void Play(SqliteStore& s, int frames, int& money) {
  for (int f = 0; f < frames; ++f) {
    s.BeginBatch();
    s.SetInt("money", ++money);
    s.SetFloat("OilTank_volume", static_cast<float>(money) / 4);
    s.SetInt("Zone_" + std::to_string(money % 300) + "_money", money);
    if (money % 5 == 0) s.SetString("Product_" + std::to_string(money), std::string(200, 'p'));
    s.EndBatch();
  }
}

std::string Usage(const std::string& dir) {
  std::string out;
  std::error_code ec;
  for (auto& e : fs::directory_iterator(dir, ec)) out += fmt::format(" {0}={1}", e.path().filename().string(), e.is_regular_file() ? e.file_size() : 0);
  return out;
}

// Every key of `s` is in the file with the same value.
void ExpectOnDisk(const SqliteStore& s, const std::string& path) {
  RawDb raw(path);
  EXPECT_EQ(raw.Column("SELECT count(*) FROM kv"), std::to_string(s.Entries().size()));
  for (const auto& e : s.Entries()) {
    std::string onDisk = raw.Column("SELECT coalesce(ival, fval, sval) FROM kv WHERE key = ?1", e.key);
    std::string want = std::visit(
        [](auto&& v) -> std::string {
          using V = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<V, std::string>) return v;
          else if constexpr (std::is_same_v<V, float>) return fmt::format("{}", static_cast<double>(v));
          else return std::to_string(v);
        },
        e.value);
    if (onDisk != want) ADD_FAILURE() << e.key << ": " << onDisk << " on disk, " << want << " in the game";
  }
}

}  // namespace

TEST(FullDisk, TheSaveKeepsItsJournalSmallAndLosesNothingOnceSpaceReturns) {
  ScratchDir dir;
  SmallDisk disk(dir);
  if (!disk.mounted()) GTEST_SKIP() << "no small tmpfs: " << disk.why();
  struct Case {
    const char* name;
    bool fullFromStart;  // the disk is full before the game opens its save
  };
  for (const Case& c : {Case{"filling during play", false}, Case{"full from the start", true}}) {
    SCOPED_TRACE(c.name);
    const std::string path = disk / "save.db";
    {
      SqliteStore first(path);
      LateGame(first);
    }
    int money = 1000;
    if (c.fullFromStart) disk.Fill();
    auto store = std::make_unique<SqliteStore>(path);
    SqliteStore& s = *store;
    s.setRetryDelay(std::chrono::milliseconds(0));
    EXPECT_EQ(s.GetInt("money", 0), 1000);
    Play(s, 5, money);
    if (!c.fullFromStart) {
      EXPECT_FALSE(s.lastWriteFailed()) << s.writeProblem() << Usage(disk / "");
      disk.Fill();
      Play(s, 200, money);
    }
    EXPECT_TRUE(s.lastWriteFailed());
    EXPECT_TRUE(s.writeProblem().find("full") != std::string::npos ||
                s.writeProblem().find("No space left") != std::string::npos)
        << s.writeProblem();
    EXPECT_LE(SizeOf(path + "-wal"), static_cast<uintmax_t>(SqliteStore::kJournalSizeLimit) + 8 * 4096);
    EXPECT_FALSE(s.Unsaved().empty());
    EXPECT_FALSE(s.SaveAtQuit()) << "a quit now would lose progress, and says so";

    disk.Free();
    Play(s, 5, money);
    EXPECT_FALSE(s.lastWriteFailed()) << s.writeProblem() << Usage(disk / "");
    EXPECT_TRUE(s.Unsaved().empty());
    EXPECT_TRUE(s.SaveAtQuit());
    ExpectOnDisk(s, path);
    store.reset();
    EXPECT_EQ(SqliteStore(path).GetInt("money", 0), money);
    SaveBackups::Drop(path);
    for (const char* f : {"save.db", "save.db-wal", "save.db-shm"}) fs::remove(disk / f);
  }
}

TEST(FullDisk, TheLogAndTheAnalyticsFileLeaveTheSaveItsRoom) {
  ScratchDir dir;
  SmallDisk disk(dir);
  if (!disk.mounted()) GTEST_SKIP() << "no small tmpfs: " << disk.why();
  // Half of a small disk stays free for the save.
  EXPECT_EQ(SideFile::ReserveFor(200 * 1024), 100u * 1024);
  EXPECT_EQ(SideFile::ReserveFor(64ull << 30), 4u << 20);

  const std::string logPath = disk / "crudeworks.log", analyticsPath = disk / "analytics.jsonl";
  Log::SetFile(logPath);
  AnalyticsSinks::SetFile(analyticsPath);
  const std::string line(200, 'l');
  for (int i = 0; i < 2000; ++i) {
    Log::Info("[TEST] {0} {1}", i, line);
    AnalyticsSinks::SendCrashEvent("test", {{"n", static_cast<long long>(i)}});
  }
  // They stopped before eating into the save's half; there is room for the save to grow.
  uintmax_t side = SizeOf(logPath) + SizeOf(analyticsPath);
  EXPECT_GT(side, 0u);
  EXPECT_LE(side, 110u * 1024);
  {
    SqliteStore s(disk / "save.db");
    LateGame(s);
    EXPECT_FALSE(s.lastWriteFailed()) << s.writeProblem();
  }
  // Each file holds whole lines only.
  const std::string log = ReadFile(logPath), analytics = ReadFile(analyticsPath);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), '\n');
  EXPECT_EQ(analytics.back(), '\n');

  // Room again: the log says how many lines it dropped, the analytics file takes events again.
  Log::SetFile("");
  AnalyticsSinks::SetFile("");
  fs::remove(logPath);
  fs::remove(analyticsPath);
  SideFile f;
  ASSERT_TRUE(f.Open(logPath));
  disk.Fill();
  EXPECT_EQ(f.Append("dropped"), -1);
  EXPECT_EQ(f.Append("dropped too"), -1);
  disk.Free();
  // The free space is looked at again after SideFile::kRecheck; a write right after a failure waits for it.
  usleep(static_cast<useconds_t>(std::chrono::microseconds(SideFile::kRecheck).count()) + 50000);
  EXPECT_EQ(f.Append("kept"), 2);
  EXPECT_EQ(ReadFile(logPath), "kept\n");
}
