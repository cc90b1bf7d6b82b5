#pragma once
// Stored values: the save format in one place. Every value the game keeps across a restart is a member of the
// component that owns it, declared once with its key form, its default and its bound:
//
//   // GasStation.cpp: the form, registered once for the whole game
//   const StoredKey GasStation::kOilKey{"GasStation", "<building key>_<object>", "", "GasStationOilAmount"};
//   // GasStation.h: the value, bound by the tank of the current level
//   StoredFloat _oil{kOilKey, storedOwner(), 100, Stored::Between(0.f, [this] { return capacity(); },
//                                                                 "the station tank's capacity")};
//
// - Keys. A key is prefix + base + suffix: the base is the owner's building path (`StorableBehaviour::
//   storedOwner()`), its object name (`Stored::ByName`), a text the owner composes (`Stored::Given`) or nothing
//   (`Stored::Global`, a fixed key). Keys are the save format: a form, once released, never changes.
// - Reads. A missing key gives the default. A stored value that is not valid for its bound (NaN, infinite, out
//   of range, a damaged record) reads as the nearest valid value, or the default, with one warning naming the
//   key and the bound's source; the warning is not repeated until the value has been written again. The stored
//   value itself is left as it is until the owner writes.
// - Owners. A component owns the keys of its values while it lives; a second live component composing the same
//   key is reported once ("owned by two components"), since the two would overwrite each other.
// - Paced writes (`StoredFloat::setPaced`). A value that changes every frame (oil flowing) is kept in the
//   property and written when it crosses a whole unit or when the flow ends (`flush`), so a kill loses less than
//   one unit. Values that a flow links (`Stored::Link`) are written together at the same crossing: what leaves
//   one arrives in the other in the same commit. A held value (`hold`: floats, ints, records) is kept until its
//   owner flushes it; writing or flushing one value of a flow writes every value linked to it, and theirs in turn.
//   A kept value is written before its owner goes away and at `Stored::FlushAll` (focus loss, pause, quit).
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/json/FieldJson.h"
#include "platform/store/KeyValueStore.h"

class Behaviour;

// One key form of the save format. Declared at namespace or class scope (static storage): each registers itself.
class StoredKey {
 public:
  // owner: the class that stores it; base: what stands between prefix and suffix, for the registry's listing
  // ("" for a fixed key).
  StoredKey(const char* owner, const char* base, const char* prefix, const char* suffix);
  StoredKey(const StoredKey&) = delete;
  StoredKey& operator=(const StoredKey&) = delete;

  const char* owner() const { return owner_; }
  bool global() const { return base_[0] == '\0'; }
  std::string Compose(const std::string& base) const;
  // The form as a reader sees it: "MoneyStacker_<building key>_<object>_total_money".
  std::string pattern() const;
  // Whether a key has this form: the fixed text itself, or prefix + a non-empty base + suffix.
  bool Matches(const std::string& key) const;
  // Whether `key` is what Compose(base) gives, without composing it.
  bool Composes(const std::string& key, const std::string& base) const;

  // Every form of the game, in registration order.
  static const std::vector<const StoredKey*>& All();

 private:
  friend struct Stored;
  const char* owner_;
  const char* base_;
  const char* prefix_;
  const char* suffix_;
};

// Who owns a value and what its key's base is.
struct StoredOwner {
  const Behaviour* component = nullptr;   // none: a value of the game as a whole (the money)
  std::function<std::string()> base;      // empty for a fixed key
};

// Where a bound comes from is part of it: the warning names it.
template <class T>
struct StoredBound {
  std::function<T()> lo, hi;  // empty: open on that side
  std::string source;
  bool toDefault = false;     // out of range reads as the default instead of the nearest end
};

class StoredValue {
 public:
  StoredValue(const StoredKey& form, StoredOwner owner);
  virtual ~StoredValue();
  StoredValue(const StoredValue&) = delete;
  StoredValue& operator=(const StoredValue&) = delete;

  // Composed at each use from the owner's base as it is then (the base's own rules fix it or not).
  const std::string& key();
  const StoredKey& form() const { return *form_; }
  bool exists();
  // Writes a kept value, and with it every linked value that keeps one; nothing when nothing is kept.
  void flush();
  bool pending() const { return pending_; }
  // Logs "[STORE] "<key>" holds <raw>; <used> is used (<why>)" once until the next write; for owners that check
  // a value the bound cannot express (a position in a text).
  void WarnOnce(const std::string& raw, const std::string& used, const std::string& why);

 protected:
  void Wrote() { warned_ = false; }
  // The key as last composed, without asking the owner again.
  const std::string& composedKey() const { return key_; }
  // Starts keeping a value (the owner has stored it in its kept field) / stops (it was written or dropped).
  void Keep();
  void Unkeep();
  // Writes the kept value to the store under `key` (pending_ is set); the caller unkeeps.
  virtual void WriteKept(const std::string& key) { (void)key; }
  // Flushes the values linked to this one (after this one was written).
  void FlushLinked();
  // For a derived destructor: writes a kept value under the key last composed (the owner's names may be gone
  // already), then what is linked to it, and leaves the links.
  void Leave();
  // A batch around a write that brings linked kept values along (none for a lone write).
  std::optional<StoreBatch> FlowBatch() const;
  friend struct Stored;

  bool pending_ = false;

 private:
  void Claim(const std::string& key);
  void Release();

  const StoredKey* form_;
  StoredOwner owner_;
  std::string key_;
  bool warned_ = false;
  std::vector<StoredValue*> linked_;
};

class StoredInt : public StoredValue {
 public:
  StoredInt(const StoredKey& form, StoredOwner owner, int def, StoredBound<int> bound = {});
  StoredInt(const StoredKey& form, StoredOwner owner, std::function<int()> def, StoredBound<int> bound = {});

  ~StoredInt() override;

  // The value within its bound: the kept one while it is held, else the stored one (the default when missing).
  int get();
  // Written at once, with every held value linked to it.
  void set(int v);
  // Kept until flush() or a write of a linked value: one end of a flow between two stored values (bills from a
  // pile into the balance), written with the other end when the flow ends or its owner paces it.
  void hold(int v);
  void setBound(StoredBound<int> bound) { bound_ = std::move(bound); }
  int defaultValue() const { return def_(); }

 private:
  void WriteKept(const std::string& key) override;

  std::function<int()> def_;
  StoredBound<int> bound_;
  int kept_ = 0;
};

class StoredFloat : public StoredValue {
 public:
  StoredFloat(const StoredKey& form, StoredOwner owner, float def, StoredBound<float> bound = {});
  ~StoredFloat() override;

  // The value within its bound: the kept one while a paced write holds it, else the stored one.
  float get();
  // Written at once.
  void set(float v);
  // Written when the whole part changes from what is stored (and with it every linked value), else kept.
  void setPaced(float v);
  // Kept until flush(): the flow's other end is not stored (oil in a car, which is not saved), so it is written
  // when the flow ends, together with what the flow brings (the car's payment). A kill before that undoes the
  // flow whole instead of saving one end of it.
  void hold(float v);
  void setBound(StoredBound<float> bound) { bound_ = std::move(bound); }

 private:
  friend struct Stored;
  float Read();
  void Write(float v);
  void WriteKept(const std::string& key) override;

  float def_;
  StoredBound<float> bound_;
  float kept_ = 0;
  float written_ = 0;  // what the store holds while a value is kept
};

class StoredText : public StoredValue {
 public:
  StoredText(const StoredKey& form, StoredOwner owner, std::string def = "");
  std::string get();
  void set(const std::string& v);

 private:
  std::string def_;
};

// A reflected record stored as JSON text.
template <class T>
class StoredRecord : public StoredValue {
 public:
  using StoredValue::StoredValue;
  ~StoredRecord() override { Leave(); }
  // Fills `record` from the stored text (the held record while one is held); false (and one warning saying what
  // the owner uses instead) for a damaged text, with what could be read kept in `record`; false without a
  // warning when nothing is stored.
  bool get(T& record, const char* instead = "what can be read") {
    if (pending_) {
      record = kept_;
      return true;
    }
    if (!exists()) return false;
    std::string text = Store::Get().GetString(key(), "");
    std::string error;
    if (RecordFromJsonText(record, text, &error)) return true;
    WarnOnce(Shorten(text), instead, "damaged record: " + error);
    return false;
  }
  // Written at once, with every held value linked to it.
  void set(const T& record) {
    std::optional<StoreBatch> batch = FlowBatch();
    Unkeep();
    Store::Get().SetString(key(), RecordToJsonText(record));
    Wrote();
    FlushLinked();
  }
  // Kept until flush() or a write of a linked value (a rig's oil pumped into the tank).
  void hold(const T& record) {
    Keep();
    kept_ = record;
  }

 private:
  void WriteKept(const std::string& key) override { Store::Get().SetString(key, RecordToJsonText(kept_)); }
  T kept_{};

  static std::string Shorten(const std::string& text) { return text.size() > 80 ? text.substr(0, 80) + "..." : text; }
};

// The pace of a flow's writes between two stored values: at most about once a game second while it lasts, in
// game time (the same at any frame rate), so a kill loses at most about a second of the flow. The owner starts it
// when the flow starts, asks `Due` at each step and calls `Wrote` once it has flushed the flow's ends.
class FlowPace {
 public:
  static constexpr double kPeriod = 1.0;  // game seconds between two writes of a flow in progress
  void Start() { Wrote(); }
  bool Due() const;
  void Wrote();

 private:
  double lastWrite_ = 0;
};

// Owners, bounds, links and the registry's live view.
struct Stored {
  static StoredOwner Global(const Behaviour* owner = nullptr) { return {owner, {}}; }
  static StoredOwner ByName(const Behaviour* owner);
  static StoredOwner Given(const Behaviour* owner, std::function<std::string()> base) { return {owner, std::move(base)}; }

  template <class T>
  static StoredBound<T> Between(T lo, T hi, std::string source) {
    return {[lo] { return lo; }, [hi] { return hi; }, std::move(source)};
  }
  template <class T>
  static StoredBound<T> Between(T lo, std::function<T()> hi, std::string source) {
    return {[lo] { return lo; }, std::move(hi), std::move(source)};
  }
  template <class T>
  static StoredBound<T> AtLeast(T lo, std::string source) {
    return {[lo] { return lo; }, {}, std::move(source)};
  }
  static StoredBound<int> Flag() { return Between(0, 1, "a flag"); }
  // Out of range reads as the default (a balance that only play changes: the start money, not 0).
  template <class T>
  static StoredBound<T> OrDefault(StoredBound<T> bound) {
    bound.toDefault = true;
    return bound;
  }

  // A flow between two stored values: when either is written or flushed, so is what the other keeps (the same
  // commit). Links last while both values live.
  static void Link(StoredValue& a, StoredValue& b);

  // Writes every value a paced write keeps (focus loss, pause, quit).
  static void FlushAll();
  // Drops kept values without writing them (the store was erased under them).
  static void DropAll();
  // A new run: warnings may be said again, the conflicts and composed keys start empty, kept values are dropped.
  static void ResetRun();

  // Keys composed by live values, with their owners; a key composed by two live components is a conflict.
  struct Conflict {
    std::string key, first, second;  // the two owners' object paths
  };
  static const std::vector<Conflict>& Conflicts();
  // The keys of the store that have `form` with a base starting with `basePrefix`, in key order: the saved
  // members of a numbered set (a garage's drillers), found in one pass over the save however large its counter.
  static std::vector<std::string> SavedKeys(const StoredKey& form, const std::string& basePrefix);
  // The base of a key of `form` (the key without the form's prefix and suffix).
  static std::string BaseOf(const StoredKey& form, const std::string& key);
  // Every key composed since the program started, with its form (keys a run may have written).
  static const std::map<std::string, const StoredKey*>& ComposedKeys();
};
