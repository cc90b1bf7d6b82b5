// A damaged save value costs the player that value alone. From a save the bot made (the real level, SQLite), one
// key of each form of the registry is damaged in each way a save can be damaged (huge, negative, not a number,
// infinite, text where a number is, a number where a text is, broken JSON), and the game starts and plays on it
// for a moment. It must not crash, hang or trip the sanitizers (the debug build runs this), it must name the key
// in a warning whenever the value read is not the one stored, and it must leave every other key as a start on
// the undamaged save leaves it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <variant>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/TimeAway.h"
#include "camera/CameraZoom.h"
#include "core/StoredValue.h"
#include "platform/log/Log.h"
#include "platform/store/DataDir.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/SqliteStore.h"

namespace {

constexpr float kFrame = 1.0f / 60;
using Values = std::map<std::string, KeyValueStore::Value>;

Values Snapshot() {
  Values v;
  for (auto& e : Store::Get().Entries()) v[e.key] = e.value;
  return v;
}

void Restore(const Values& values) {
  Store::Get().DeleteAll();
  for (const auto& entry : values) {
    const std::string& key = entry.first;
    std::visit(
        [&key](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, int>)
            Store::Get().SetInt(key, x);
          else if constexpr (std::is_same_v<T, float>)
            Store::Get().SetFloat(key, x);
          else
            Store::Get().SetString(key, x);
        },
        entry.second);
  }
}

// How a save value can be damaged.
struct Damage {
  const char* name;
  KeyValueStore::Value value;
};
const Damage kDamages[] = {
    {"huge", std::numeric_limits<int>::max()},
    {"negative", -5},
    {"huge float", 3e38f},
    {"not a number", std::nanf("")},
    {"infinite", std::numeric_limits<float>::infinity()},
    {"text", std::string("eleven")},
    {"broken JSON", std::string("{\"productItems\": [\"EmptyBarrel\"")},
};

bool Same(const KeyValueStore::Value& a, const KeyValueStore::Value& b) {
  if (a.index() != b.index()) return false;
  if (const float* f = std::get_if<float>(&a)) {
    float g = std::get<float>(b);
    return (std::isnan(*f) && std::isnan(g)) || *f == g;
  }
  return a == b;
}

class Corruption : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/crudeworks-corrupt-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    options.dataDir = tmpl;
    options.headless = true;
    options.seed = 3;
    listener = Log::AddListener([this](LogLevel level, const std::string& l) {
      if (level >= LogLevel::Warning) warnings.push_back(l);
    });
  }
  void TearDown() override {
    Log::RemoveListener(listener);
    Store::Set(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(options.dataDir, ec);
  }
  // A start on the save as it is, one second of play, a quit; the store as it was left.
  Values Play(const Values& save) {
    Store::Set(std::make_unique<SqliteStore>(SavePath(options.dataDir)));
    Restore(save);
    Store::Set(nullptr);
    GameSession session(options);
    EXPECT_TRUE(session.Start());
    for (int i = 0; i < 60 && session.running(); ++i) session.Frame(kFrame);
    session.Quit();
    return Snapshot();
  }

  Options options;
  std::vector<std::string> warnings;
  int listener = 0;
};

}  // namespace

TEST_F(Corruption, EveryFormDamagedEveryWayCostsThatValueAloneWithAWarning) {
  // A late save: every construction but the hangar paid and the first hose plugged in, then five minutes of the
  // bot on it, so the save holds the keys the second half of the game adds (the garage's drillers, the
  // factories, the truck, the tank's upgrades) besides those of the first chain.
  Values save;
  {
    Values late{{"IsConnectionMade", 1}, {"Garage_unlocked", 1}, {"CameraZoomForCraneArea", 1}};
    for (const char* c : {"BarrelStorage", "DropShelf", "RoboticArm", "OutputMachine_1", "ForkliftPad", "Pump_2",
                          "CarWash", "CoffeeShop", "DrillerGarage", "Pump_3", "Pump_4", "OutputMachine_2",
                          "ProspectionConstructor", "PlasticLine", "TireFactory", "Harbour", "TruckArea"}) {
      late[std::string("OilShop_") + c + "_interactor_money"] = 0;
      late[std::string("OilShop_") + c + "_focused"] = 1;
    }
    Store::Set(std::make_unique<SqliteStore>(SavePath(options.dataDir)));
    Restore(late);
    Store::Set(nullptr);
    GameSession session(options);
    ASSERT_TRUE(session.Start());
    AutoplayBot bot;
    for (long i = 0; i < std::lround(300 / kFrame) && session.running(); ++i) {
      bot.Frame(kFrame);
      session.Frame(kFrame);
    }
    session.Quit();
    save = Snapshot();
  }
  // One key of each form the save holds.
  std::map<const StoredKey*, std::string> keys;
  for (auto& [key, value] : save)
    for (const StoredKey* f : StoredKey::All())
      if (f->Matches(key) && !keys.count(f)) keys[f] = key;
  ASSERT_GE(keys.size(), 30u) << "the late save holds most forms";
  std::printf("damaging %zu of the %zu forms, %zu ways each\n", keys.size(), StoredKey::All().size(), std::size(kDamages));

  warnings.clear();
  const Values control = Play(save);
  std::map<std::string, Values> missing;  // a start without one key, made when a damage changes other keys
  ASSERT_TRUE(warnings.empty()) << warnings.front();
  for (const auto& formKey : keys) {
    const std::string& key = formKey.second;
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(key + " " + d.name);
      Values damaged = save;
      damaged[key] = d.value;
      warnings.clear();
      Values after = Play(damaged);
      // The value itself: kept as it was until its owner writes, or written again by its owner from what the
      // game knows (the value a start on the undamaged save leaves there); anything else is said.
      bool named = std::any_of(warnings.begin(), warnings.end(),
                               [&](const std::string& w) { return w.find("\"" + key + "\"") != std::string::npos; });
      bool kept = after.count(key) && Same(after.at(key), d.value);
      bool repaired = after.count(key) && control.count(key) && Same(after.at(key), control.at(key));
      if (!kept && !repaired) EXPECT_TRUE(named) << "the damaged value was changed without a warning naming it";
      // Every other key as the undamaged start left it, or as a start without the damaged key leaves it (a
      // player put back at the start point takes what lies there). The world's time is the clock's at each quit.
      auto othersAsIn = [&](const Values& reference, bool report) {
        bool same = true;
        for (auto& [other, value] : reference) {
          if (other == key || other == TimeAway::kWorldTimeKey) continue;
          auto it = after.find(other);
          bool ok = it != after.end() && Same(it->second, value);
          if (!ok && report) ADD_FAILURE() << "\"" << other << "\" changed or was lost";
          same &= ok;
        }
        return same;
      };
      if (othersAsIn(control, false)) continue;
      if (!missing.count(key)) {
        Values without = save;
        without.erase(key);
        missing[key] = Play(without);
      }
      othersAsIn(missing[key], true);
    }
  }
}
