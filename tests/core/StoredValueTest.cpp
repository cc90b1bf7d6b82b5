// Stored values: keys from their forms, defaults, bounds with one warning, paced writes, owners of keys.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "core/StoredValue.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace {

const StoredKey kGlobalForm{"Test", "", "test-global", ""};
const StoredKey kNamedForm{"Test", "object", "Pre_", "_count"};
const StoredKey kFlowForm{"Test", "object", "", "_flow"};
const StoredKey kRecordForm{"Test", "object", "", "_record"};

struct Pair {
  REFLECT_RECORD(Pair)
  int a = 0;
  int b = 0;
};

// A store that counts its writes per key.
class CountingStore : public MemoryStore {
 public:
  void SetFloat(const std::string& key, float value) override {
    ++writes[key];
    MemoryStore::SetFloat(key, value);
  }
  std::map<std::string, int> writes;
};

// A store that keeps what each commit left (a write outside a batch is its own commit, as in the save database).
class CommittingStore : public MemoryStore {
 public:
  void SetInt(const std::string& key, int value) override {
    MemoryStore::SetInt(key, value);
    Changed();
  }
  void SetString(const std::string& key, const std::string& value) override {
    MemoryStore::SetString(key, value);
    Changed();
  }
  void Commit() override {
    if (std::exchange(changed_, false)) commits.push_back(Entries());
  }
  std::vector<std::vector<Entry>> commits;

 private:
  void Changed() {
    changed_ = true;
    if (!inBatch()) Commit();
  }
  bool changed_ = false;
};

}  // namespace

REGISTER_RECORD(Pair) {
  t.Field("a", &Pair::a);
  t.Field("b", &Pair::b);
}

TEST(StoredKey, FormsComposeAndMatchTheirKeysOnly) {
  EXPECT_EQ(kNamedForm.Compose("Garage"), "Pre_Garage_count");
  EXPECT_EQ(kNamedForm.pattern(), "Pre_<object>_count");
  EXPECT_EQ(kGlobalForm.pattern(), "test-global");
  struct Case {
    const StoredKey* form;
    const char* key;
    bool matches;
  } cases[] = {
      {&kNamedForm, "Pre_Garage_count", true},   {&kNamedForm, "Pre__count", false},  // the base is never empty
      {&kNamedForm, "Pre_Garage_counts", false}, {&kGlobalForm, "test-global", true},
      {&kGlobalForm, "test-global2", false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.form->Matches(c.key), c.matches) << c.key;
  // A value asks whether its key is still what its owner's base composes, at every read.
  struct Composed {
    const StoredKey* form;
    const char* key;
    const char* base;
    bool composes;
  } composed[] = {
      {&kNamedForm, "Pre_Garage_count", "Garage", true},    {&kNamedForm, "Pre_Garage_count", "Garag", false},
      {&kNamedForm, "Pre_Garage_count", "Garagf", false},   {&kNamedForm, "Pre_Garage_coun", "Garage", false},
      {&kNamedForm, "Pre_Garage_counx", "Garage", false},   {&kNamedForm, "Pre_Garage_count", "Garage_", false},
      {&kNamedForm, "Qre_Garage_count", "Garage", false},   {&kNamedForm, "", "", false},
      {&kGlobalForm, "test-global", "", true},              {&kGlobalForm, "", "", false},
  };
  for (const Composed& c : composed)
    EXPECT_EQ(c.form->Composes(c.key, c.base), c.composes) << c.key << " from " << c.base;
  bool listed = false;
  for (const StoredKey* f : StoredKey::All()) listed |= f == &kNamedForm;
  EXPECT_TRUE(listed) << "every form is in the registry";
}

// A stored int read through a bound of 0..10: out-of-range values read as the nearest end (or the default for
// an OrDefault bound), each with one warning naming the key and the bound's source, until it is written.
TEST(StoredInt, OutOfRangeReadsAsTheNearestValidValueWithOneWarning) {
  struct Case {
    int stored;
    bool toDefault;
    int read;
    bool warns;
  } cases[] = {
      {5, false, 5, false},   {10, false, 10, false}, {11, false, 10, true},
      {-5, false, 0, true},   {std::numeric_limits<int>::max(), false, 10, true},
      {-5, true, 3, true},    {99, true, 3, true},    {0, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.toDefault ? " (default)" : ""));
    TestWorld world;
    GameObject* g = world.Create("Garage");
    auto* owner = g->AddComponent<Behaviour>();
    StoredBound<int> bound = Stored::Between(0, 10, "the garage's limit");
    if (c.toDefault) bound = Stored::OrDefault(bound);
    StoredInt v{kNamedForm, Stored::ByName(owner), 3, bound};
    world.store().SetInt("Pre_Garage_count", c.stored);
    LogCapture log;
    EXPECT_EQ(v.get(), c.read);
    EXPECT_EQ(v.get(), c.read);
    EXPECT_EQ(log.CountText("[STORE] \"Pre_Garage_count\" holds " + std::to_string(c.stored)), c.warns ? 1 : 0);
    if (c.warns) EXPECT_TRUE(log.Has("the garage's limit")) << "the warning names the bound's source";
    EXPECT_EQ(world.store().GetInt("Pre_Garage_count"), c.stored) << "reading never rewrites the value";
    v.set(c.stored);  // written again: a bad value is said once more
    v.get();
    EXPECT_EQ(log.CountText("holds"), c.warns ? 2 : 0);
  }
}

TEST(StoredFloat, NotANumberAndInfinitiesReadAsTheEndTheyPointTo) {
  struct Case {
    float stored;
    float read;
  } cases[] = {
      {std::nanf(""), 0}, {std::numeric_limits<float>::infinity(), 1000},
      {-std::numeric_limits<float>::infinity(), 0}, {3e38f, 1000}, {-0.5f, 0}, {250.5f, 250.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TestWorld world;
    StoredFloat v{kGlobalForm, Stored::Global(), 100, Stored::Between(0.f, 1000.f, "the tank's capacity")};
    world.store().SetFloat("test-global", c.stored);
    LogCapture log;
    EXPECT_FLOAT_EQ(v.get(), c.read);
    EXPECT_EQ(log.CountText("[STORE] \"test-global\""), c.read == c.stored ? 0 : 1);
  }
  TestWorld world;
  StoredFloat v{kGlobalForm, Stored::Global(), 100};
  EXPECT_FLOAT_EQ(v.get(), 100) << "missing: the default";
}

// Oil flowing frame by frame: written when it crosses a whole unit and when the flow ends; a linked value (the
// other end of the flow) is written in the same frame as each crossing.
TEST(StoredFloat, PacedWritesLandAtWholeUnitsAndWithTheirLinkedValue) {
  TestWorld world;
  auto counting = std::make_unique<CountingStore>();
  CountingStore* store = counting.get();
  Store::Set(std::move(counting));
  auto* a = world.Create("A")->AddComponent<Behaviour>();
  auto* b = world.Create("B")->AddComponent<Behaviour>();
  StoredFloat from{kFlowForm, Stored::ByName(a), 10};
  StoredFloat to{kFlowForm, Stored::ByName(b), 0};
  Stored::Link(from, to);
  // 2 units over 100 frames.
  for (int i = 1; i <= 100; ++i) {
    from.setPaced(10 - 0.02f * static_cast<float>(i));
    to.setPaced(0.02f * static_cast<float>(i));
    // What the store holds never lags what flowed by a unit, and the two ends add up to within a unit.
    float held = store->GetFloat("A_flow") + store->GetFloat("B_flow");
    EXPECT_LT(std::fabs(from.get() - store->GetFloat("A_flow")), 1.0f) << i;
    EXPECT_LT(std::fabs(held - 10), 1.0f) << i;
  }
  EXPECT_LE(store->writes["A_flow"], 4) << "two crossings of its own, two of its partner";
  EXPECT_GE(store->writes["A_flow"], 2);
  from.flush();  // the flow ended
  to.flush();
  EXPECT_NEAR(store->GetFloat("A_flow"), 8, 1e-4);
  EXPECT_NEAR(store->GetFloat("B_flow"), 2, 1e-4);

  // A kept value is written at a focus loss, and by its value when its owner goes.
  from.setPaced(7.9f);
  EXPECT_NEAR(store->GetFloat("A_flow"), 7.9f, 1e-4) << "a crossing";
  from.setPaced(7.5f);
  EXPECT_TRUE(from.pending());
  Stored::FlushAll();
  EXPECT_NEAR(store->GetFloat("A_flow"), 7.5f, 1e-4);
  {
    StoredFloat brief{kFlowForm, Stored::ByName(a), 10};
    brief.setPaced(7.2f);
  }
  EXPECT_NEAR(store->GetFloat("A_flow"), 7.2f, 1e-4);

  // A held value crosses units without a write; its flush writes it once.
  int before = store->writes["A_flow"];
  for (float v = 7.2f; v > 2; v -= 0.1f) from.hold(v);
  EXPECT_EQ(store->writes["A_flow"], before);
  EXPECT_LT(from.get(), 2.1f);
  from.flush();
  EXPECT_EQ(store->writes["A_flow"], before + 1);
  EXPECT_FLOAT_EQ(store->GetFloat("A_flow"), from.get());
}

// A flow held at both ends (a pile's total and the balance, the balance and a record): however one of them is
// written, every held value linked to it, and theirs in turn, lands in that one commit, outside a frame too.
TEST(StoredInt, HeldValuesOfAFlowAreWrittenTogetherHoweverOneOfThemIsWritten) {
  struct Case {
    const char* how;
    std::function<void(StoredInt& pile, StoredInt& balance, std::unique_ptr<StoredRecord<Pair>>& record)> write;
  };
  const Case cases[] = {
      {"the pile is flushed", [](StoredInt& pile, StoredInt&, auto&) { pile.flush(); }},
      {"the balance is written", [](StoredInt&, StoredInt& balance, auto&) { balance.set(balance.get()); }},
      {"the record is written", [](StoredInt&, StoredInt&, auto& record) { record->set(Pair{5, 5}); }},
      {"the record's owner goes", [](StoredInt&, StoredInt&, auto& record) { record.reset(); }},
      {"a focus loss", [](StoredInt&, StoredInt&, auto&) { Stored::FlushAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestWorld world;
    auto owned = std::make_unique<CommittingStore>();
    CommittingStore* store = owned.get();
    Store::Set(std::move(owned));
    auto* a = world.Create("A")->AddComponent<Behaviour>();
    auto* b = world.Create("B")->AddComponent<Behaviour>();
    auto* r = world.Create("R")->AddComponent<Behaviour>();
    StoredInt pile{kNamedForm, Stored::ByName(a), 100};
    StoredInt balance{kNamedForm, Stored::ByName(b), 100};
    auto record = std::make_unique<StoredRecord<Pair>>(kRecordForm, Stored::ByName(r));
    Stored::Link(pile, balance);
    Stored::Link(balance, *record);
    pile.hold(90);
    balance.hold(110);
    record->hold(Pair{5, 5});
    EXPECT_TRUE(store->commits.empty()) << "held: nothing written";
    EXPECT_EQ(pile.get(), 90) << "reads give the held value";
    Pair read;
    EXPECT_TRUE(record->get(read));
    EXPECT_EQ(read.a, 5);

    c.write(pile, balance, record);
    ASSERT_EQ(store->commits.size(), 1u) << "one commit";
    EXPECT_EQ(world.store().GetInt("Pre_A_count", -1), 90);
    EXPECT_EQ(world.store().GetInt("Pre_B_count", -1), 110);
    EXPECT_EQ(world.store().GetString("R_record"), RecordToJsonText(Pair{5, 5}));
    EXPECT_FALSE(pile.pending());
    EXPECT_FALSE(balance.pending());
    if (record) EXPECT_FALSE(record->pending());
  }
}

TEST(StoredValue, TwoLiveComponentsComposingOneKeyAreAConflict) {
  TestWorld world;
  auto* first = world.Create("Twin")->AddComponent<Behaviour>();
  auto* second = world.Create("Twin")->AddComponent<Behaviour>();
  LogCapture log;
  {
    StoredInt a{kNamedForm, Stored::ByName(first), 0};
    StoredInt again{kNamedForm, Stored::ByName(first), 0};  // one component, two values: one owner
    a.get();
    again.get();
    EXPECT_TRUE(Stored::Conflicts().empty());
    StoredInt b{kNamedForm, Stored::ByName(second), 0};
    b.get();
    ASSERT_EQ(Stored::Conflicts().size(), 1u);
    EXPECT_EQ(Stored::Conflicts()[0].key, "Pre_Twin_count");
    EXPECT_EQ(log.CountText("[STORE] \"Pre_Twin_count\" is owned by two components"), 1);
  }
  // Gone owners release their keys: a later owner is alone.
  StoredInt later{kNamedForm, Stored::ByName(second), 0};
  later.get();
  EXPECT_EQ(Stored::Conflicts().size(), 1u);
  EXPECT_EQ(Stored::ComposedKeys().count("Pre_Twin_count"), 1u);
}

TEST(StoredRecord, ADamagedTextKeepsWhatCanBeReadWithOneWarning) {
  TestWorld world;
  auto* owner = world.Create("R")->AddComponent<Behaviour>();
  StoredRecord<Pair> v{kRecordForm, Stored::ByName(owner)};
  Pair p;
  EXPECT_FALSE(v.get(p)) << "nothing stored";
  p.a = 4;
  p.b = 5;
  v.set(p);
  Pair back;
  EXPECT_TRUE(v.get(back));
  EXPECT_EQ(back.b, 5);
  world.store().SetString("R_record", "{\"a\": 1, \"b\": \"text\"");
  LogCapture log;
  Pair damaged;
  EXPECT_FALSE(v.get(damaged));
  EXPECT_FALSE(v.get(damaged));
  EXPECT_EQ(log.CountText("[STORE] \"R_record\" holds"), 1);
}
