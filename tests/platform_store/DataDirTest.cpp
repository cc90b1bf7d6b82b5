/*
 * Checks how the data directory is chosen, created and turned into a save path. The choice depends
 * on two environment variables, so EnvVar replaces them for one loop pass and its destructor puts
 * back what was there.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "StoreTestSupport.h"
#include "platform/store/DataDir.h"

namespace {
// Sets (or, with nullopt, unsets) an environment variable for the scope of a test.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : mName(name) {
    // The old value is copied before setenv, which may invalidate the pointer from getenv. An
    // unset variable leaves mOld empty and is unset again later.
    if (const char* old = getenv(name)) mOld = old;
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
  }
  ~EnvVar() {
    if (mOld) setenv(mName, mOld->c_str(), 1);
    else unsetenv(mName);
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* mName;
  std::optional<std::string> mOld;
};
}  // namespace

TEST(DataDir, DefaultFollowsXdgThenHome) {
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"/xdg/data", "/home/p", "/xdg/data/crudeworks"},
      {std::nullopt, "/home/p", "/home/p/.local/share/crudeworks"},
      {"", "/home/p", "/home/p/.local/share/crudeworks"},
      {"relative/data", "/home/p", "/home/p/.local/share/crudeworks"},
      {"/xdg/data", std::nullopt, "/xdg/data/crudeworks"},
      {std::nullopt, std::nullopt, "./crudeworks-data"},
      {std::nullopt, "", "./crudeworks-data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EnvVar xdg("XDG_DATA_HOME", c.xdg);
    EnvVar home("HOME", c.home);
    EXPECT_EQ(DefaultDataDir(), c.expected);
  }
}

TEST(DataDir, EnsureDirCreatesParentsAndReportsBlockedPaths) {
  ScratchDir dir;
  const std::string nested = dir / "a/b/c";
  EXPECT_TRUE(EnsureDir(nested));
  EXPECT_TRUE(std::filesystem::is_directory(nested));
  EXPECT_TRUE(EnsureDir(nested));  // already there

  WriteFile(dir / "file", "x");
  LogRecorder log;
  EXPECT_FALSE(EnsureDir(dir / "file"));
  // The parent here is a regular file, so no directory can be made below it.
  EXPECT_FALSE(EnsureDir(dir / "file/sub"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST(DataDir, SavePathIsSaveDbInsideTheDirectory) {
  EXPECT_EQ(SavePath("/data/crudeworks"), "/data/crudeworks/save.db");
  // An empty directory adds no leading slash, which would point at the file system root.
  EXPECT_EQ(SavePath(""), "save.db");
}
