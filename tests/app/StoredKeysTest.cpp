// The save format as a bot run writes it: the bot plays a few minutes from a fresh save (the real level and
// SQLite store), with a restart in between so that every component loads its keys again. Every key written has a
// form of the registry and was composed by a stored value of that form, and no key had two live owners.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "camera/CameraZoom.h"
#include "core/GameManager.h"
#include "core/StoredValue.h"
#include "platform/store/KeyValueStore.h"

TEST(StoredKeys, ABotRunWritesOnlyKeysOfTheRegistryEachWithOneOwner) {
  char tmpl[] = "/tmp/crudeworks-keys-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  Options options;
  options.dataDir = tmpl;
  options.headless = true;
  options.seed = 1;
  constexpr float kFrame = 1.0f / 60;
  {
    GameSession session(options);
    ASSERT_TRUE(session.Start());
    AutoplayBot bot;
    auto play = [&](double seconds) {
      for (long i = 0; i < std::lround(seconds / kFrame) && session.running(); ++i) {
        bot.Frame(kFrame);
        session.Frame(kFrame);
      }
    };
    play(240);
    ASSERT_TRUE(session.Restart());
    play(20);
    session.Quit();
  }

  std::vector<KeyValueStore::Entry> entries = Store::Get().Entries();
  EXPECT_GE(GameManager::TotalConstructionsBought(), 4) << "the bot played: constructions were built";
  for (const auto& e : entries) {
    // The camera's zoom is a setting on its way out of the save; it is not a value of the game.
    if (e.key == CameraZoom::kZoomKey) continue;
    const auto& forms = StoredKey::All();
    bool known = std::any_of(forms.begin(), forms.end(), [&](const StoredKey* f) { return f->Matches(e.key); });
    EXPECT_TRUE(known) << "\"" << e.key << "\" has no form in the registry";
    auto composed = Stored::ComposedKeys().find(e.key);
    if (composed == Stored::ComposedKeys().end()) {
      ADD_FAILURE() << "\"" << e.key << "\" was written without a stored value composing it";
      continue;
    }
    EXPECT_TRUE(composed->second->Matches(e.key)) << e.key << " against " << composed->second->pattern();
  }
  for (const auto& c : Stored::Conflicts())
    ADD_FAILURE() << "\"" << c.key << "\" is owned by " << c.first << " and " << c.second;
  Store::Set(nullptr);
  std::error_code ec;
  std::filesystem::remove_all(options.dataDir, ec);
}
