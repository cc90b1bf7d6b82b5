// The player's settings file: what a file on disk gives each typed setting, damaged files and values included,
// and that a value set is in the file for the next run.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>

#include "platform_store/StoreTestSupport.h"
#include "platform/settings/Settings.h"

namespace {
constexpr FloatSetting kZoom{"zoom", 1.0f, 0.5f, 2.0f};
constexpr BoolSetting kFull{"fullscreen", false};
}  // namespace

TEST(Settings, EachFileGivesEachSettingItsValueOrItsDefault) {
  struct Case {
    const char* name;
    const char* file;  // nullptr: no file
    float zoom;
    bool full;
    int warnings;
  };
  const Case cases[] = {
      {"no file", nullptr, 1.0f, false, 0},
      {"values", R"({"zoom": 1.25, "fullscreen": true})", 1.25f, true, 0},
      {"other keys kept apart", R"({"musicVolume": 0.3})", 1.0f, false, 0},
      {"out of bounds", R"({"zoom": 7, "fullscreen": false})", 2.0f, false, 0},
      {"wrong kinds", R"({"zoom": "near", "fullscreen": 1})", 1.0f, false, 2},
      {"not an object", R"([1, 2])", 1.0f, false, 1},
      {"not JSON", "{\"zoom\": 1.2", 1.0f, false, 1},
      {"empty", "", 1.0f, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::string path = dir / "settings.json";
    if (c.file) WriteFile(path, c.file);
    LogRecorder log;
    Settings::Open(path);
    // Read twice: a damaged value is said once.
    for (int i = 0; i < 2; ++i) {
      EXPECT_FLOAT_EQ(Settings::Get(kZoom), c.zoom);
      EXPECT_EQ(Settings::Get(kFull), c.full);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
    Settings::Close();
  }
}

TEST(Settings, AValueSetIsInTheFileForTheNextRun) {
  ScratchDir dir;
  std::string path = dir / "config/crudeworks/settings.json";  // the directories are made
  Settings::Open(path);
  Settings::Set(kZoom, 1.5f);
  Settings::Set(kFull, true);
  Settings::Set(kZoom, 9.0f);  // brought into bounds before it is written
  Settings::Close();
  EXPECT_FLOAT_EQ(Settings::Get(kZoom), 1.0f);
  Settings::Open(path);
  EXPECT_FLOAT_EQ(Settings::Get(kZoom), 2.0f);
  EXPECT_TRUE(Settings::Get(kFull));
  EXPECT_TRUE(Settings::Has("zoom"));
  EXPECT_FALSE(Settings::Has("musicVolume"));
  // A damaged file is replaced whole by the next change, the other values at their defaults.
  Settings::Close();
  WriteFile(path, "garbage");
  Settings::Open(path);
  Settings::Set(kFull, true);
  Settings::Close();
  Settings::Open(path);
  EXPECT_FLOAT_EQ(Settings::Get(kZoom), 1.0f);
  EXPECT_TRUE(Settings::Get(kFull));
  Settings::Close();
}

TEST(Settings, AFileThatCannotBeWrittenKeepsTheValueForTheRun) {
  ScratchDir dir;
  std::string path = dir / "blocked/settings.json";
  WriteFile(dir / "blocked", "a file where the directory would be");
  LogRecorder log;
  Settings::Open(path);
  Settings::Set(kZoom, 1.5f);
  EXPECT_FLOAT_EQ(Settings::Get(kZoom), 1.5f);
  EXPECT_GE(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 1);
  Settings::Close();
}

TEST(Settings, TheFileLiesBesideANamedSaveElseInTheConfigDirectory) {
  const char* old = getenv("XDG_CONFIG_HOME");
  std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  EXPECT_EQ(Settings::PathFor("/games/save1"), "/games/save1/settings.json");
  EXPECT_EQ(Settings::PathFor(""), "/xdg/config/crudeworks/settings.json");
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  setenv("HOME", getenv("HOME") ? getenv("HOME") : "/home/p", 1);
  EXPECT_EQ(Settings::PathFor(""), std::string(getenv("HOME")) + "/.config/crudeworks/settings.json");
  if (old)
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}
