/*
 * Keeps game values in a key-value store, each under a key built from a registered form and the
 * base its owner gives at that moment. A read goes through key(), which moves the value's claim
 * when the base has changed, and the numeric types then fit the result to their bound. A write
 * goes straight to the store or waits in the object as a kept value until a flush, a linked write
 * or the destructor. The function-level statics at the top hold the shared state: forms, claims,
 * conflicts, composed keys, and the kept and live values.
 */
#include "core/StoredValue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/json/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/StaticState.h"
#include "platform/time/Time.h"

namespace {

// A static inside a function is built at first use, so forms declared at namespace or class scope
// in other source files can register during static initialization, in whatever order those files
// are initialized.
std::vector<const StoredKey*>& Forms() {
  static std::vector<const StoredKey*> forms;
  return forms;
}

// Live owners by key: a key is claimed by each value that composes it (several values of one component may
// share none, but two values of one component are one owner).
struct Claim {
  const Behaviour* owner;
  int count;
};
std::unordered_map<std::string, std::vector<Claim>>& Claims() {
  static std::unordered_map<std::string, std::vector<Claim>> claims;
  return claims;
}
std::vector<Stored::Conflict>& ConflictList() {
  static std::vector<Stored::Conflict> conflicts;
  return conflicts;
}
std::map<std::string, const StoredKey*>& Composed() {
  static std::map<std::string, const StoredKey*> composed;
  return composed;
}
// Mirrors pending_: a value is in this set exactly while its pending_ is true, so the two must
// change together.
std::set<StoredValue*>& Kept() {
  static std::set<StoredValue*> kept;
  return kept;
}
std::set<StoredValue*>& Live() {
  static std::set<StoredValue*> live;
  return live;
}

std::string PathOf(const Behaviour* owner) {
  if (!owner) return "the game";
  GameObject* g = owner->gameObject();
  return g ? g->path() : "a component without an object";
}

std::string Describe(float v) { return fmt::format("{}", v); }

}  // namespace

// --- forms ---------------------------------------------------------------------------------------------

StoredKey::StoredKey(const char* owner, const char* base, const char* prefix, const char* suffix)
    : owner_(owner), base_(base), prefix_(prefix), suffix_(suffix) {
  Forms().push_back(this);
}

std::string StoredKey::Compose(const std::string& base) const {
  std::string key;
  key.reserve(std::strlen(prefix_) + base.size() + std::strlen(suffix_));
  key.append(prefix_).append(base).append(suffix_);
  return key;
}

std::string StoredKey::pattern() const {
  if (global()) return std::string(prefix_) + suffix_;
  return std::string(prefix_) + "<" + base_ + ">" + suffix_;
}

// The length test keeps prefix and suffix from sharing characters: with prefix "ab" and suffix
// "bc", the key "abc" starts and ends correctly but has 3 characters where at least 4 are needed.
bool StoredKey::Matches(const std::string& key) const {
  size_t p = std::strlen(prefix_), s = std::strlen(suffix_);
  if (global()) return key.size() == p + s && key.starts_with(prefix_) && key.ends_with(suffix_);
  return key.size() > p + s && key.starts_with(prefix_) && key.ends_with(suffix_);
}

// The length is compared first, which also keeps the later compare() positions inside the key;
// past its end they would throw.
bool StoredKey::Composes(const std::string& key, const std::string& base) const {
  size_t p = std::strlen(prefix_), s = std::strlen(suffix_);
  return key.size() == p + base.size() + s && key.compare(0, p, prefix_) == 0 &&
         key.compare(p, base.size(), base) == 0 && key.compare(p + base.size(), s, suffix_) == 0;
}

const std::vector<const StoredKey*>& StoredKey::All() { return Forms(); }

// --- values --------------------------------------------------------------------------------------------

StoredOwner Stored::ByName(const Behaviour* owner) {
  return {owner, [owner] { return owner->gameObject() ? owner->gameObject()->name : std::string(); }};
}

// No key is composed here. The first call of key() does that, so a value that is never used claims
// nothing.
StoredValue::StoredValue(const StoredKey& form, StoredOwner owner) : form_(&form), owner_(std::move(owner)) {
  Live().insert(this);
}

StoredValue::~StoredValue() {
  // A derived value has written what it kept (Leave); nothing may point here any more.
  if (pending_) Kept().erase(this);
  // Links run both ways, so each partner must forget this value. Link refuses a value linked to
  // itself, so the list being walked is not the one being changed.
  for (StoredValue* other : linked_) std::erase(other->linked_, this);
  Release();
  Live().erase(this);
}

void StoredValue::Keep() {
  key();  // composed now: a value kept when its owner goes is written under it
  if (!pending_) Kept().insert(this);
  pending_ = true;
}

void StoredValue::Unkeep() {
  if (pending_) Kept().erase(this);
  pending_ = false;
}

// The key is asked for afresh, so a value kept under one base and flushed after the base changed
// lands under the new key. The batch is a local, so it spans this write and the linked ones.
void StoredValue::flush() {
  if (!pending_) return;
  std::optional<StoreBatch> batch = FlowBatch();
  WriteKept(key());
  Unkeep();
  Wrote();
  FlushLinked();
}

void StoredValue::FlushLinked() {
  // Each value written stops keeping before its links are followed, so a ring of links ends.
  for (size_t i = 0; i < linked_.size(); ++i) linked_[i]->flush();
}

// Ask before writing, and hold the result until the linked values are flushed. Only direct links
// are looked at.
std::optional<StoreBatch> StoredValue::FlowBatch() const {
  // Outside a frame too, the ends of a flow land in one commit; a lone write keeps its own (it always tries).
  for (const StoredValue* other : linked_)
    if (other->pending_) return std::optional<StoreBatch>(std::in_place);
  return std::nullopt;
}

// Must run in the derived destructor: once the derived part is gone, the virtual WriteKept would
// reach the empty base version and the kept value would be lost. key_ is filled by then, because
// Keep composed it.
void StoredValue::Leave() {
  if (!pending_) return;
  std::optional<StoreBatch> batch = FlowBatch();
  WriteKept(key_);
  Unkeep();
  FlushLinked();
}

// On a change the old claim is released before key_ is overwritten, since Release finds the claim
// by key_. The warning flag starts again because the new key holds a different stored value. The
// returned reference is to the member, so its text can change at a later call.
const std::string& StoredValue::key() {
  // Asked at every read: the key is composed again only when the owner's base has changed.
  std::string base = owner_.base ? owner_.base() : std::string();
  if (!form_->Composes(key_, base)) {
    Release();
    key_ = form_->Compose(base);
    Claim(key_);
    warned_ = false;
  }
  return key_;
}

bool StoredValue::exists() { return Store::Get().HasKey(key()); }

void StoredValue::Claim(const std::string& key) {
  // emplace leaves an existing entry alone, so the first form that composed a key stays listed for
  // it. Values without an owner component are listed too.
  Composed().emplace(key, form_);
  if (!owner_.component) return;  // the game's own values have no owner to compete with
  auto& claims = Claims()[key];
  for (auto& c : claims)
    if (c.owner == owner_.component) {
      ++c.count;
      return;
    }
  // Checked before this owner is added, so it can't conflict with itself. With three owners of one
  // key, two conflicts are recorded, each naming the earliest claim still held as the first.
  if (!claims.empty()) {
    std::string first = PathOf(claims.front().owner), second = PathOf(owner_.component);
    Log::Warning("[STORE] \"{0}\" is owned by two components, {1} and {2}; they overwrite each other", key, first,
                 second);
    ConflictList().push_back({key, first, second});
  }
  claims.push_back({owner_.component, 1});
}

void StoredValue::Release() {
  if (key_.empty() || !owner_.component) return;
  auto it = Claims().find(key_);
  if (it == Claims().end()) return;
  auto& claims = it->second;
  for (size_t i = 0; i < claims.size(); ++i)
    if (claims[i].owner == owner_.component && --claims[i].count == 0) {
      claims.erase(claims.begin() + static_cast<long>(i));
      break;
    }
  if (claims.empty()) Claims().erase(it);
}

void StoredValue::WarnOnce(const std::string& raw, const std::string& used, const std::string& why) {
  if (std::exchange(warned_, true)) return;
  // The stored text may be damaged anywhere; bytes that are not UTF-8 are shown escaped.
  Log::Warning("[STORE] \"{0}\" holds {1}; {2} is used ({3})", EscapeInvalidUtf8(key()), EscapeInvalidUtf8(raw), used,
               why);
}

// --- int -----------------------------------------------------------------------------------------------

StoredInt::StoredInt(const StoredKey& form, StoredOwner owner, int def, StoredBound<int> bound)
    : StoredInt(form, std::move(owner), std::function<int()>([def] { return def; }), std::move(bound)) {}

StoredInt::StoredInt(const StoredKey& form, StoredOwner owner, std::function<int()> def, StoredBound<int> bound)
    : StoredValue(form, std::move(owner)), def_(std::move(def)), bound_(std::move(bound)) {}

// The default and both ends are asked for at each read, so the range follows the owner's present
// state. A kept value is checked as well.
int StoredInt::get() {
  const std::string& k = key();
  int def = def_();
  int v = pending_ ? kept_ : Store::Get().GetInt(k, def);
  if (bound_.lo) {
    int lo = bound_.lo();
    if (v < lo) {
      // With a lower end of 0, a default of 100 and a stored -5, this reads as 0, or as 100 when
      // toDefault is set.
      int used = bound_.toDefault ? def : lo;
      WarnOnce(std::to_string(v), std::to_string(used), fmt::format("below {0}, {1}", lo, bound_.source));
      return used;
    }
  }
  if (bound_.hi) {
    int hi = bound_.hi();
    if (v > hi) {
      int used = bound_.toDefault ? def : hi;
      WarnOnce(std::to_string(v), std::to_string(used), fmt::format("above {0}, {1}", hi, bound_.source));
      return used;
    }
  }
  return v;
}

// Leave is called here while kept_ and the WriteKept override still exist.
StoredInt::~StoredInt() { Leave(); }

void StoredInt::set(int v) {
  std::optional<StoreBatch> batch = FlowBatch();
  // The older held value is dropped before the links are followed; otherwise a linked flush could
  // come back here and write it over v.
  Unkeep();
  Store::Get().SetInt(key(), v);
  Wrote();
  FlushLinked();
}

void StoredInt::hold(int v) {
  Keep();
  kept_ = v;
}

void StoredInt::WriteKept(const std::string& key) { Store::Get().SetInt(key, kept_); }

// --- float ---------------------------------------------------------------------------------------------

StoredFloat::StoredFloat(const StoredKey& form, StoredOwner owner, float def, StoredBound<float> bound)
    : StoredValue(form, std::move(owner)), def_(def), bound_(std::move(bound)) {}

StoredFloat::~StoredFloat() { Leave(); }

float StoredFloat::Read() {
  const std::string& k = key();
  float v = pending_ ? kept_ : Store::Get().GetFloat(k, def_);
  // This must come before the bound checks: comparisons with NaN are false, so NaN would pass
  // both. If the chosen end is open, the default is used, as for +infinity with only a lower
  // bound.
  if (std::isnan(v) || std::isinf(v)) {
    // NaN counts as nothing (the lower end), an infinity as the end it points to.
    const auto& end = std::isnan(v) || v < 0 ? bound_.lo : bound_.hi;
    float used = end && !bound_.toDefault ? end() : def_;
    WarnOnce(Describe(v), Describe(used), "not a finite number");
    return used;
  }
  if (bound_.lo) {
    float lo = bound_.lo();
    if (v < lo) {
      float used = bound_.toDefault ? def_ : lo;
      WarnOnce(Describe(v), Describe(used), fmt::format("below {0}, {1}", lo, bound_.source));
      return used;
    }
  }
  if (bound_.hi) {
    float hi = bound_.hi();
    if (v > hi) {
      float used = bound_.toDefault ? def_ : hi;
      WarnOnce(Describe(v), Describe(used), fmt::format("above {0}, {1}", hi, bound_.source));
      return used;
    }
  }
  return v;
}

float StoredFloat::get() { return Read(); }

// Writes this value alone; set adds the batch and the linked values around it.
void StoredFloat::Write(float v) {
  Unkeep();
  written_ = v;
  Store::Get().SetFloat(key(), v);
  Wrote();
}

void StoredFloat::set(float v) {
  std::optional<StoreBatch> batch = FlowBatch();
  Write(v);
  FlushLinked();
}

void StoredFloat::setPaced(float v) {
  // written_ is loaded once when keeping starts and then stays the reference for the crossing
  // test. With 10.2 stored, 10.9 is kept, while 11.1 or 9.9 has another whole part and is written
  // at once. A missing key counts as holding the default.
  if (!pending_) written_ = Store::Get().GetFloat(key(), def_);
  // A crossing, a value that is not a number (written as it is, as before) or one beyond the ints: at once.
  bool cross = !std::isfinite(v) || !std::isfinite(written_) || std::fabs(v) > 1e9f || std::fabs(written_) > 1e9f ||
               std::floor(v) != std::floor(written_);
  if (cross) {
    set(v);
    return;
  }
  Keep();
  kept_ = v;
}

void StoredFloat::hold(float v) {
  // Loaded here too, because a later setPaced skips the load while a value is pending and compares
  // with written_.
  if (!pending_) written_ = Store::Get().GetFloat(key(), def_);
  Keep();
  kept_ = v;
}

void StoredFloat::WriteKept(const std::string& key) {
  written_ = kept_;
  Store::Get().SetFloat(key, kept_);
}

// --- flows ---------------------------------------------------------------------------------------------

namespace {
// Sixty frames may add up to 0.99999 instead of 1; with the tolerance that is 1.00009 and the
// write is due, not one frame late.
constexpr double kPaceTolerance = 1e-4;  // frame times summed in floats
}  // namespace

bool FlowPace::Due() const { return Time::timePrecise() - lastWrite_ + kPaceTolerance >= kPeriod; }

void FlowPace::Wrote() { lastWrite_ = Time::timePrecise(); }

// Stored in both directions so that a write can start from either end and either destructor can
// undo the link. Linking the same pair again changes nothing.
void Stored::Link(StoredValue& a, StoredValue& b) {
  if (&a == &b) return;
  if (std::find(a.linked_.begin(), a.linked_.end(), &b) == a.linked_.end()) a.linked_.push_back(&b);
  if (std::find(b.linked_.begin(), b.linked_.end(), &a) == b.linked_.end()) b.linked_.push_back(&a);
}

// Each flush takes at least its own value out of the set, so the loop ends; an iterator held
// across the flush could be left invalid.
void Stored::FlushAll() {
  // A flush writes linked values too, and they leave the set: take each one that still keeps.
  while (!Kept().empty()) (*Kept().begin())->flush();
}

void Stored::DropAll() {
  // The flag is cleared directly because Unkeep would erase from the set while it is being walked.
  for (StoredValue* v : Kept()) v->pending_ = false;
  Kept().clear();
}

// Claims are left in place: live values still hold them, and Release gives them back one at a
// time.
void Stored::ResetRun() {
  DropAll();
  for (StoredValue* v : Live()) v->Wrote();
  ConflictList().clear();
  Composed().clear();
}

REGISTER_STATIC(Stored, StaticLifetime::Run, &Stored::ResetRun);

std::vector<std::string> Stored::SavedKeys(const StoredKey& form, const std::string& basePrefix) {
  std::vector<std::string> keys;
  for (const auto& e : Store::Get().Entries())
    if (form.Matches(e.key) && BaseOf(form, e.key).starts_with(basePrefix)) keys.push_back(e.key);
  // The order is by character, not by number: a base ending in "10" comes before one ending in
  // "2". An empty basePrefix selects all keys of the form.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// Only the length is checked, so pass a key that Matches the form. With prefix "A_" and suffix
// "_x", "A_b1_x" gives "b1". A key that is too short gives an empty text instead of letting the
// unsigned subtraction wrap.
std::string Stored::BaseOf(const StoredKey& form, const std::string& key) {
  size_t p = std::strlen(form.prefix_), s = std::strlen(form.suffix_);
  return key.size() >= p + s ? key.substr(p, key.size() - p - s) : std::string();
}

const std::vector<Stored::Conflict>& Stored::Conflicts() { return ConflictList(); }

const std::map<std::string, const StoredKey*>& Stored::ComposedKeys() { return Composed(); }

// --- text ----------------------------------------------------------------------------------------------

StoredText::StoredText(const StoredKey& form, StoredOwner owner, std::string def)
    : StoredValue(form, std::move(owner)), def_(std::move(def)) {}

// Text is not kept back, so it is read straight from the store and needs no Leave in a destructor.
std::string StoredText::get() { return Store::Get().GetString(key(), def_); }

void StoredText::set(const std::string& v) {
  Store::Get().SetString(key(), v);
  Wrote();
}
