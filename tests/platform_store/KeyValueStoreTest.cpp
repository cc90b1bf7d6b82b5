// Kind and default rules, shared by both stores; SqliteStore must also give the same answers after a reopen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "StoreTestSupport.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/MemoryStore.h"
#include "platform/store/SqliteStore.h"

namespace {

// The makers let one set of tests run on both stores. kPersistent tells Reopen whether values can
// outlive the store object.
struct MemoryMaker {
  static constexpr bool kPersistent = false;
  std::unique_ptr<KeyValueStore> Make(const ScratchDir&) { return std::make_unique<MemoryStore>(); }
};
struct SqliteMaker {
  static constexpr bool kPersistent = true;
  std::unique_ptr<KeyValueStore> Make(const ScratchDir& dir) { return std::make_unique<SqliteStore>(dir / "save.db"); }
};

// Each typed test runs once per maker. Members are destroyed in reverse order, so the store goes
// before the directory that holds its file.
template <class Maker>
class KeyValueStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { store = maker.Make(dir); }
  // Drops the store and opens the same file again (MemoryStore: keeps the store).
  void Reopen() {
    // A newly made MemoryStore would be empty, so replacing it would lose the values the tests
    // check next.
    if (!Maker::kPersistent) return;
    // Without this reset, the assignment below would open the file a second time before the old
    // store was destroyed.
    store.reset();
    store = maker.Make(dir);
  }
  ScratchDir dir;
  Maker maker;
  std::unique_ptr<KeyValueStore> store;
};

using Stores = ::testing::Types<MemoryMaker, SqliteMaker>;
TYPED_TEST_SUITE(KeyValueStoreTest, Stores);

using K = KeyValueStore::Kind;
// None of the cases stores these defaults, so getting one back shows that the read found no value
// of its kind.
constexpr int kIntDef = -7;
constexpr float kFloatDef = -7.5f;
const char* const kStringDef = "dflt";

// act works on the key "k" in an emptied store; the other fields are the expected answers of
// HasKey and the three getters. A key holds one kind at a time, so at most one of i, f and s
// differs from its default.
struct KindCase {
  const char* name;
  std::function<void(KeyValueStore&)> act;
  bool has;
  int i;
  float f;
  std::string s;
};

// A later write replaces the kind as well as the value: after SetInt 1 and SetString "x", GetInt
// gives -7 and GetString gives "x". Zero and the empty string still count as present.
std::vector<KindCase> KindCases() {
  return {
      {"missing", [](KeyValueStore&) {}, false, kIntDef, kFloatDef, kStringDef},
      {"int", [](KeyValueStore& s) { s.SetInt("k", 5); }, true, 5, kFloatDef, kStringDef},
      {"int zero is a value", [](KeyValueStore& s) { s.SetInt("k", 0); }, true, 0, kFloatDef, kStringDef},
      {"float", [](KeyValueStore& s) { s.SetFloat("k", 2.25f); }, true, kIntDef, 2.25f, kStringDef},
      {"string", [](KeyValueStore& s) { s.SetString("k", "abc"); }, true, kIntDef, kFloatDef, "abc"},
      {"empty string is a value", [](KeyValueStore& s) { s.SetString("k", ""); }, true, kIntDef, kFloatDef, ""},
      {"int overwritten", [](KeyValueStore& s) { s.SetInt("k", 1); s.SetInt("k", 2); }, true, 2, kFloatDef,
       kStringDef},
      {"int then string", [](KeyValueStore& s) { s.SetInt("k", 1); s.SetString("k", "x"); }, true, kIntDef,
       kFloatDef, "x"},
      {"string then float", [](KeyValueStore& s) { s.SetString("k", "x"); s.SetFloat("k", 0.5f); }, true, kIntDef,
       0.5f, kStringDef},
      {"float then int", [](KeyValueStore& s) { s.SetFloat("k", 0.5f); s.SetInt("k", 9); }, true, 9, kFloatDef,
       kStringDef},
      {"deleted", [](KeyValueStore& s) { s.SetInt("k", 1); s.DeleteKey("k"); }, false, kIntDef, kFloatDef,
       kStringDef},
      {"deleted then written", [](KeyValueStore& s) { s.SetInt("k", 1); s.DeleteKey("k"); s.SetString("k", "n"); },
       true, kIntDef, kFloatDef, "n"},
      {"erased", [](KeyValueStore& s) { s.SetInt("k", 1); s.SetString("other", "o"); s.DeleteAll(); }, false,
       kIntDef, kFloatDef, kStringDef},
      {"written after erase", [](KeyValueStore& s) { s.SetInt("k", 1); s.DeleteAll(); s.SetInt("k", 3); }, true, 3,
       kFloatDef, kStringDef},
  };
}

}  // namespace

TYPED_TEST(KeyValueStoreTest, KindsAndDefaults) {
  for (const KindCase& c : KindCases()) {
    SCOPED_TRACE(c.name);
    // One store serves all the cases, so leftovers of the previous case are erased first.
    this->store->DeleteAll();
    c.act(*this->store);
    // The first pass reads the live store and ends by reopening it, so the second pass reads what
    // was kept.
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "as written" : "after reopen");
      // The reference is taken anew in each pass because Reopen may destroy the object it refers
      // to.
      KeyValueStore& s = *this->store;
      EXPECT_EQ(s.HasKey("k"), c.has);
      EXPECT_EQ(s.GetInt("k", kIntDef), c.i);
      EXPECT_EQ(s.GetFloat("k", kFloatDef), c.f);
      EXPECT_EQ(s.GetString("k", kStringDef), c.s);
      this->Reopen();
    }
    EXPECT_FALSE(this->store->lastWriteFailed());
  }
}

TYPED_TEST(KeyValueStoreTest, EntriesAreSortedWithKindAndValue) {
  KeyValueStore& s = *this->store;
  s.SetInt("b", 2);
  s.SetString("a", "x");
  s.SetFloat("c", 1.5f);
  s.SetInt("A", 1);
  s.SetString("", "empty key");
  s.SetInt("gone", 1);
  s.DeleteKey("gone");
  this->Reopen();

  // This goes through the fixture's pointer, since s may refer to a store that Reopen has
  // destroyed.
  std::vector<KeyValueStore::Entry> e = this->store->Entries();
  ASSERT_EQ(e.size(), 5u);
  std::vector<std::string> keys;
  for (auto& x : e) keys.push_back(x.key);
  // Keys sort by byte value: the empty key first, then "A" (65) before "a" (97). The deleted key
  // leaves no entry.
  EXPECT_EQ(keys, (std::vector<std::string>{"", "A", "a", "b", "c"}));
  EXPECT_EQ(e[0].kind, K::String);
  EXPECT_EQ(std::get<std::string>(e[0].value), "empty key");
  EXPECT_EQ(e[1].kind, K::Int);
  EXPECT_EQ(std::get<int>(e[1].value), 1);
  EXPECT_EQ(e[4].kind, K::Float);
  EXPECT_EQ(std::get<float>(e[4].value), 1.5f);
  EXPECT_STREQ(KeyValueStore::KindName(e[4].kind), "float");
}

TYPED_TEST(KeyValueStoreTest, ReadingAnotherKindWarnsOnceAndGivesTheDefault) {
  KeyValueStore& s = *this->store;
  s.SetString("money", "1400");  // a string where an int belongs
  s.SetInt("other", 3);
  LogRecorder log;
  EXPECT_EQ(s.GetInt("money", 400), 400);
  EXPECT_EQ(s.GetInt("money", 400), 400);
  EXPECT_EQ(s.GetFloat("money", 1.5f), 1.5f);
  // Three reads of the wrong kind give one warning. Its text names int, the kind of the first such
  // read, and the later float read adds nothing.
  ASSERT_EQ(log.Count(LogLevel::Warning), 1);
  const std::string& line = log.lines[0].text;
  EXPECT_NE(line.find("\"money\" is saved as string but read as int"), std::string::npos) << line;
  EXPECT_EQ(s.GetString("money", ""), "1400");  // the value itself is kept
  EXPECT_EQ(s.GetInt("other", 0), 3);
  EXPECT_EQ(s.GetInt("missing", 7), 7);  // a missing key is no fault
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);

  // Once the key is written again, a new mix-up is reported again.
  s.SetFloat("money", 2.5f);
  EXPECT_EQ(s.GetInt("money", 400), 400);
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  this->Reopen();
  // The SetFloat above replaced the string, so after a reopen the string read gets its default and
  // the float is found.
  EXPECT_EQ(this->store->GetString("money", "none"), "none");
  EXPECT_EQ(this->store->GetFloat("money", 0), 2.5f);
}

// Store holds one store for the whole process, and Set replaces it. The file's values must carry
// over from one SqliteStore to the next, while a memory store starts empty.
TEST(StoreHolder, DefaultsToMemoryAndSwapsStores) {
  ScratchDir dir;
  Store::Set(nullptr);
  Store::Get().SetInt("money", 10);
  EXPECT_EQ(Store::Get().GetInt("money", 400), 10);

  Store::Set(std::make_unique<SqliteStore>(dir / "save.db"));
  EXPECT_EQ(Store::Get().GetInt("money", 400), 400);  // a new store does not inherit the old one's values
  Store::Get().SetInt("money", 20);

  // A restart opens the file again while the old store still holds it (the new one is built before Set).
  Store::Set(std::make_unique<SqliteStore>(dir / "save.db"));
  // The 20 was written through the previous store, so it had to be readable from the file before
  // that store was closed.
  EXPECT_EQ(Store::Get().GetInt("money", 400), 20);
  Store::Get().SetInt("money", 30);
  EXPECT_FALSE(Store::Get().lastWriteFailed());

  Store::Set(nullptr);  // closes the database
  EXPECT_FALSE(Store::Get().HasKey("money"));
  Store::Set(std::make_unique<SqliteStore>(dir / "save.db"));
  EXPECT_EQ(Store::Get().GetInt("money", 400), 30);
  // The holder outlives this test, so the database is closed here, before dir goes out of scope,
  // and later tests start with an empty memory store.
  Store::Set(nullptr);
}
