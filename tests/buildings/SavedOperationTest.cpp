// A payment into a build zone and the build it completes, on the real file store: whatever moment a crash picks,
// the file holds either all of an operation or none of it.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>

#include "core/CurrentGame.h"
#include "framework/main/buildings/Activators.h"
#include "core/GameManager.h"
#include "platform/store/SqliteStore.h"
#include "support/GameWorld.h"

using Velmor::Engines::Dravik::Main::Constructor;
using Velmor::Engines::Dravik::Main::EventActivator;
using Velmor::Engines::Dravik::Main::MoneyInteractor;
using Velmor::Engines::Dravik::Main::Shop;

namespace {

// What a process started after a crash would find in the file.
struct OnDisk {
  int money = -1, due = -1, built = -1;
};

// The file store, looked at from a second connection after every change the game makes: the points a kill can
// fall between.
class WatchedStore : public SqliteStore {
 public:
  explicit WatchedStore(const std::string& path) : SqliteStore(path) { sqlite3_open(path.c_str(), &mReader); }
  ~WatchedStore() override { sqlite3_close(mReader); }
  WatchedStore(const WatchedStore&) = delete;
  WatchedStore& operator=(const WatchedStore&) = delete;

  void SetInt(const std::string& key, int value) override {
    SqliteStore::SetInt(key, value);
    seen.push_back(Read());
  }
  OnDisk Read() {
    OnDisk d;
    d.money = Int("money", 400);
    d.due = Int("Shop_A_interactor_money", kPrice);
    d.built = Int("total-construction-count", 0);
    return d;
  }
  static constexpr int kPrice = 30;
  std::vector<OnDisk> seen;

 private:
  int Int(const char* key, int def) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(mReader, "SELECT ival FROM kv WHERE key = ?1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    int v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : def;
    sqlite3_finalize(st);
    return v;
  }
  sqlite3* mReader = nullptr;
};

}  // namespace

TEST(SavedOperations, APaymentAndTheBuildItCompletesReachTheFileWhole) {
  char tmpl[] = "/tmp/crudeworks-saved-op-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  {
    GameWorld world;
    auto owned = std::make_unique<WatchedStore>(dir + "/save.db");
    WatchedStore* store = owned.get();
    Store::Set(std::move(owned));
    CurrentGame::setMoney(100);

    Shop* shop = world.MakeShop("Shop");
    Constructor* a = world.MakeConstructor(shop->gameObject(), "A");
    a->gameObject()->AddComponent<EventActivator>();
    MoneyInteractor* zone = world.MakePayZone(a, WatchedStore::kPrice, 0.05f);
    GameObject* player = world.PlayerBody("Player", {10, 0, 10}, "Player", 0.4f);
    shop->Init(nullptr, "Shop", false);
    world.step();
    world.Teleport(player, {0, 0, 0});
    world.advance(4);
    ASSERT_TRUE(a->isBuilt());
    ASSERT_EQ(CurrentGame::money(), 100 - WatchedStore::kPrice);
    ASSERT_FALSE(store->seen.empty());
    (void)zone;

    for (size_t i = 0; i < store->seen.size(); ++i) {
      const OnDisk& d = store->seen[i];
      SCOPED_TRACE("after write " + std::to_string(i + 1));
      EXPECT_EQ(d.money + (WatchedStore::kPrice - d.due), 100) << "money and what the zone holds add up";
      EXPECT_EQ(d.built, d.due <= 0 ? 1 : 0) << "a paid zone is counted as built";
    }
    OnDisk last = store->Read();
    EXPECT_EQ(last.money, 100 - WatchedStore::kPrice);
    EXPECT_EQ(last.due, 0);
    EXPECT_EQ(last.built, 1);
    Store::Set(nullptr);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}
