/*
 * Plays a graph of named states: AnimatorSystem advances each active animator once per frame, in
 * the Tweens phase. Setters only store parameter values; Advance later tests them in the
 * transitions' conditions, moves the state clock and calls event methods on the components of the
 * same object. Parameters and the starting state are set up on first use, so getters and setters
 * work before the first frame. Event receivers may destroy the animator, switch its state or edit
 * the graph in the middle of a step, which is why the code around them uses Refs, copies and
 * re-checks.
 */
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/time/Time.h"

REGISTER_RECORD(AnimatorParameter) {
  t.Field("name", &AnimatorParameter::name);
  t.Field("type", &AnimatorParameter::type);
  t.Field("defaultValue", &AnimatorParameter::defaultValue);
}
REGISTER_RECORD(AnimatorEvent) {
  t.Field("time", &AnimatorEvent::time);
  t.Field("methodName", &AnimatorEvent::methodName);
  t.Field("intParameter", &AnimatorEvent::intParameter);
}
REGISTER_RECORD(AnimatorState) {
  t.Field("name", &AnimatorState::name);
  t.Field("length", &AnimatorState::length);
  t.Field("loop", &AnimatorState::loop);
  t.Field("speed", &AnimatorState::speed);
  t.Field("events", &AnimatorState::events);
}
REGISTER_RECORD(AnimatorCondition) {
  t.Field("mode", &AnimatorCondition::mode);
  t.Field("parameter", &AnimatorCondition::parameter);
  t.Field("threshold", &AnimatorCondition::threshold);
}
REGISTER_RECORD(AnimatorTransition) {
  t.Field("from", &AnimatorTransition::from);
  t.Field("to", &AnimatorTransition::to);
  t.Field("conditions", &AnimatorTransition::conditions);
  t.Field("hasExitTime", &AnimatorTransition::hasExitTime);
  t.Field("exitTime", &AnimatorTransition::exitTime);
}
REGISTER_TYPE(Animator) {
  t.Field("speed", &Animator::speed);
  t.Field("layerCount", &Animator::layerCount);
  t.Field("applyRootMotion", &Animator::applyRootMotion);
  t.Field("parameters", &Animator::parameters);
  t.Field("states", &Animator::states);
  t.Field("transitions", &Animator::transitions);
  t.Field("defaultState", &Animator::defaultState);
}

namespace {
constexpr int kMaxLayers = 32;
constexpr int kMaxCyclesPerFrame = 64;  // a tiny looping state at a huge delta must not stall the frame
// Lower bound for state lengths wherever they divide, so a state of length 0 causes no division by
// zero.
constexpr float kMinLength = 1e-4f;

const char* TypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
  }
  return "?";
}
}  // namespace

// --- parameters --------------------------------------------------------------------------------------

bool Animator::WarnOnce(const std::string& key) {
  // True only the first time this animator sees the key. Callers put it last in their test, so a
  // key is used up only when there is something to report.
  if (std::find(warned_.begin(), warned_.end(), key) != warned_.end()) return false;
  warned_.push_back(key);
  return true;
}

void Animator::EnsureParameters() {
  if (parametersReady_) return;
  parametersReady_ = true;
  for (const AnimatorParameter& p : parameters) {
    // The first of two parameters with the same name wins.
    if (p.name.empty() || values_.count(p.name)) continue;
    Value v;
    v.type = p.type;
    v.f = p.defaultValue;
    v.i = static_cast<int>(p.defaultValue);
    // A default other than 0 switches on a Bool but not a Trigger, which starts unset.
    v.b = p.type == AnimatorParameterType::Bool && p.defaultValue != 0;
    values_[p.name] = v;
  }
}

// Gives a setter the place to write to. An undeclared name is created with the type of the setter
// that first uses it; after that, a setter of another type gets null and changes nothing.
Animator::Value* Animator::Slot(const std::string& name, AnimatorParameterType type) {
  EnsureParameters();
  auto it = values_.find(name);
  if (it == values_.end()) {
    Value v;
    v.type = type;
    return &values_.emplace(name, v).first->second;
  }
  if (it->second.type != type) {
    if (WarnOnce("type:" + name))
      Log::Warning("Animator on {0}: parameter \"{1}\" is a {2}, not a {3}; ignored", gameObject()->path(), name,
                   TypeName(it->second.type), TypeName(type));
    return nullptr;
  }
  return &it->second;
}

// Getters may be the first to touch the animator, so this const lookup also triggers the one-time
// setup. Unlike Slot, it never adds a missing name.
const Animator::Value* Animator::Find(const std::string& name) const {
  const_cast<Animator*>(this)->EnsureParameters();
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (Value* v = Slot(name, AnimatorParameterType::Float)) v->f = value;
}
float Animator::GetFloat(const std::string& name) const {
  const Value* v = Find(name);
  if (!v) return 0;
  // Reading is more lenient than writing: an Int is converted here, and GetInteger truncates a
  // Float, so 2.9 reads as 2.
  return v->type == AnimatorParameterType::Int ? static_cast<float>(v->i) : v->f;
}
void Animator::SetInteger(const std::string& name, int value) {
  if (Value* v = Slot(name, AnimatorParameterType::Int)) v->i = value;
}
int Animator::GetInteger(const std::string& name) const {
  const Value* v = Find(name);
  if (!v) return 0;
  return v->type == AnimatorParameterType::Float ? static_cast<int>(v->f) : v->i;
}
void Animator::SetBool(const std::string& name, bool value) {
  if (Value* v = Slot(name, AnimatorParameterType::Bool)) v->b = value;
}
bool Animator::GetBool(const std::string& name) const {
  const Value* v = Find(name);
  return v && (v->type == AnimatorParameterType::Bool || v->type == AnimatorParameterType::Trigger) && v->b;
}
// The flag is a latch, while the count goes up on each call: two calls before the next frame can
// cause one transition but add 2 to TriggerCount.
void Animator::SetTrigger(const std::string& name) {
  if (Value* v = Slot(name, AnimatorParameterType::Trigger)) {
    v->b = true;
    ++v->fired;
  }
}
void Animator::ResetTrigger(const std::string& name) {
  EnsureParameters();
  auto it = values_.find(name);
  if (it != values_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
}
bool Animator::IsTriggerSet(const std::string& name) const {
  const Value* v = Find(name);
  return v && v->type == AnimatorParameterType::Trigger && v->b;
}
int Animator::TriggerCount(const std::string& name) const {
  const Value* v = Find(name);
  return v && v->type == AnimatorParameterType::Trigger ? v->fired : 0;
}
bool Animator::HasParameter(const std::string& name) const { return Find(name) != nullptr; }

// --- layers ------------------------------------------------------------------------------------------

void Animator::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= kMaxLayers) {
    Log::Warning("Animator on {0}: no layer {1}", gameObject()->path(), layer);
    return;
  }
  if (layer == 0) return;  // the base layer always weighs 1
  // std::clamp would let NaN through, because every comparison with it is false.
  if (std::isnan(weight)) weight = 0;
  // Naming a layer past the end adds it: with one layer, setting layer 3 makes the count 4, and
  // layers 1 and 2 start at weight 0.
  if (layer >= layerCount) layerCount = layer + 1;
  if (static_cast<int>(layerWeights_.size()) < layerCount) layerWeights_.resize(layerCount, 0.0f);
  layerWeights_[layer] = std::clamp(weight, 0.0f, 1.0f);
}

float Animator::GetLayerWeight(int layer) const {
  if (layer == 0) return 1.0f;
  if (layer < 0 || layer >= static_cast<int>(layerWeights_.size())) return 0.0f;
  return layerWeights_[layer];
}

// --- states ------------------------------------------------------------------------------------------

int Animator::StateIndex(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

void Animator::Enter(int state) {
  current_ = state;
  stateTime_ = 0;
}

void Animator::EnsureState() {
  // The state list can have become shorter since the last call; an index past its end falls back
  // to the starting state.
  if (current_ >= static_cast<int>(states.size())) current_ = -1;
  if (current_ >= 0 || states.empty()) return;
  int start = 0;
  if (!defaultState.empty()) {
    start = StateIndex(defaultState);
    if (start < 0) {
      Log::Warning("Animator on {0}: default state \"{1}\" does not exist; starting in \"{2}\"", gameObject()->path(),
                   defaultState, states[0].name);
      start = 0;
    }
  }
  Enter(start);
}

// Jumps to the start of the state at once, testing no conditions and clearing no triggers. Playing
// the current state restarts it.
void Animator::Play(const std::string& stateName) {
  int i = StateIndex(stateName);
  if (i < 0) {
    Log::Warning("Animator on {0}: no state named \"{1}\"", gameObject()->path(), stateName);
    return;
  }
  Enter(i);
}

std::string Animator::GetCurrentStateName() const {
  const_cast<Animator*>(this)->EnsureState();
  return current_ >= 0 ? states[current_].name : std::string();
}

bool Animator::IsInState(const std::string& name) const { return !name.empty() && GetCurrentStateName() == name; }

// The clock is not wrapped in looping states, so the whole part counts finished cycles: length 2
// at time 5 gives 2.5.
float Animator::currentNormalizedTime() const {
  if (current_ < 0 || current_ >= static_cast<int>(states.size())) return 0;
  return static_cast<float>(stateTime_ / std::max(states[current_].length, kMinLength));
}

// All conditions must hold, and an empty list holds at once. A parameter that does not exist is
// tested as a default-constructed Value instead of failing the transition outright.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Value* v = Find(c.parameter);
    Value none;
    if (!v) v = &none;
    float number = v->type == AnimatorParameterType::Int ? static_cast<float>(v->i) : v->f;
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v->b; break;
      case AnimatorConditionMode::IfNot: ok = !v->b; break;
      case AnimatorConditionMode::Greater: ok = number > c.threshold; break;
      case AnimatorConditionMode::Less: ok = number < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = number == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = number != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

// Returns the moment on the state's own clock at which the transition leaves, or -1 when this step
// does not reach it. The result is in the same unit as prev and next, not a share of the length.
double Animator::ExitPoint(const AnimatorTransition& t, double prev, double next) const {
  const AnimatorState& s = states[current_];
  double len = std::max(s.length, kMinLength);
  if (s.loop && t.exitTime <= 1.0f) {
    // The exit point recurs in every cycle: the first one after prev.
    double e = std::max(t.exitTime, 0.0f);
    // With length 2, exit time 0.75, prev 3.0 and next 3.6, k starts at 0 and gives 1.5, which is
    // already past; k = 1 gives 3.5, which is returned. The third try leaves room for rounding in
    // the floor.
    double k = std::floor(prev / len - e);
    for (int n = 0; n < 3; ++n, k += 1) {
      double p = (k + e) * len;
      if (p > prev && p <= next) return p;
    }
    return -1;
  }
  // In a looping state an exit time above 1 counts cycles and comes only once: 2.5 with length 2
  // means 5 on the clock.
  double p = t.exitTime * len;
  if (next < p) return -1;
  // If the conditions become true after the exit point has passed, the transition leaves right
  // away, at prev.
  return std::max(p, prev);
}

void Animator::ConsumeTriggers(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    auto it = values_.find(c.parameter);
    if (it != values_.end() && it->second.type == AnimatorParameterType::Trigger) it->second.b = false;
  }
}

void Animator::SendEvent(const AnimatorEvent& e) {
  GameObject* go = gameObject();
  std::vector<Ref<Component>> targets;
  // A receiver may add or destroy components, so the loop runs over Refs taken beforehand and
  // skips those that have died.
  for (auto& c : go->components()) targets.push_back(c.get());
  int receivers = 0;
  for (auto& r : targets) {
    Component* c = r.get();
    if (!c) continue;
    const TypeInfo* type = TypeOfObject(c);
    const MethodInfo* m = type ? type->FindMethod(e.methodName) : nullptr;
    if (!m) continue;
    ++receivers;
    InvokeMethod(*m, c, e.intParameter);
  }
  if (receivers == 0 && WarnOnce("event:" + e.methodName))
    Log::Warning("Animator on {0}: event \"{1}\" has no receiver", go->path(), e.methodName);
}

// Fires the state's events between from and to, in time order. False means a receiver destroyed or
// disabled this animator, and the caller must then return without touching its members.
bool Animator::FireEvents(int state, double from, double to) {
  if (to <= from || state < 0 || state >= static_cast<int>(states.size())) return true;
  const AnimatorState& s = states[state];
  if (s.events.empty()) return true;
  double len = std::max(s.length, kMinLength);
  // Copied: a receiver may change the graph.
  std::vector<AnimatorEvent> events = s.events;
  std::sort(events.begin(), events.end(), [](const AnimatorEvent& a, const AnimatorEvent& b) { return a.time < b.time; });
  bool loop = s.loop;
  Ref<Animator> self(this);
  auto fire = [&](const AnimatorEvent& e) {
    SendEvent(e);
    // The Ref is tested first, because isActiveAndEnabled must not run on a destroyed animator.
    return static_cast<bool>(self) && isActiveAndEnabled();
  };
  if (!loop) {
    // A one-shot state fires each event once; one at the very end fires when the end is reached.
    for (const AnimatorEvent& e : events) {
      bool inside = (e.time >= from && e.time < to) || (e.time >= len && from < len && to >= len && e.time <= len);
      if (inside && !fire(e)) return false;
    }
    return true;
  }
  // Cycle numbers stay in double: a short state looped for days counts more cycles than an int holds.
  double first = std::floor(from / len);
  double last = std::floor(to / len);
  // Keeps the latest cycles and drops the older ones: for cycles 0 to 100, first becomes 37, which
  // leaves 64.
  if (last - first >= kMaxCyclesPerFrame) first = last - (kMaxCyclesPerFrame - 1);
  for (double k = first; k <= last; k += 1) {
    for (const AnimatorEvent& e : events) {
      if (e.time < 0 || e.time >= len) continue;
      // With length 2 and an event at 0.5, a step from 3.9 to 4.6 visits cycles 1 and 2; 2.5 is
      // outside and 4.5 fires. The window excludes its end, so the next step, which starts there,
      // does not repeat an event.
      double at = k * len + e.time;
      if (at >= from && at < to && !fire(e)) return false;
    }
  }
  return true;
}

// Runs every frame: the names are put together only for a value that is wrong.
void Animator::CheckValues() {
  auto fix = [this](float& value, const char* what, const std::string* state) {
    if (std::isfinite(value)) return;
    std::string name = state ? std::string(what) + " of state \"" + *state + "\"" : what;
    if (WarnOnce("value:" + name))
      Log::Warning("Animator on {0}: {1} is not a finite number; 1 is used", gameObject()->path(), name);
    // Written back to the field, so the rest of the step and later frames calculate with a finite
    // number and the state clock does not become NaN.
    value = 1;
  };
  fix(speed, "speed", nullptr);
  for (AnimatorState& s : states) {
    fix(s.length, "the length", &s.name);
    fix(s.speed, "the speed", &s.name);
  }
}

void Animator::Advance(float dt) {
  EnsureParameters();
  EnsureState();
  // Written as a negation so that a NaN delta is turned away together with negative ones.
  if (current_ < 0 || !(dt >= 0)) return;
  CheckValues();
  Ref<Animator> self(this);

  // The two speeds multiply, and a negative product counts as 0: the state stands still and never
  // runs backwards.
  auto rateOf = [&](int state) { return std::max(0.0, static_cast<double>(speed) * states[state].speed); };
  auto fromMatches = [&](const AnimatorTransition& t) {
    if (t.from == kAnyState) return StateIndex(t.to) != current_;  // "Any" never re-enters the state it is in
    return t.from == states[current_].name;
  };
  // Transitions in the order they are checked: from "Any" first, then from the current state.
  std::vector<const AnimatorTransition*> candidates;
  // These pointers lead into the transitions list and hold only until an event receiver runs,
  // since it may edit that list.
  for (const AnimatorTransition& t : transitions)
    if (t.from == kAnyState && fromMatches(t)) candidates.push_back(&t);
  for (const AnimatorTransition& t : transitions)
    if (t.from != kAnyState && fromMatches(t)) candidates.push_back(&t);

  auto take = [&](const AnimatorTransition& t) -> bool {
    int target = StateIndex(t.to);
    if (target < 0) {
      if (WarnOnce("to:" + t.to))
        Log::Warning("Animator on {0}: transition to unknown state \"{1}\" ignored", gameObject()->path(), t.to);
      return false;
    }
    // Reached only when the target exists, so a transition to an unknown state leaves its triggers
    // set for the other candidates.
    ConsumeTriggers(t);
    Enter(target);
    return true;
  };

  // 1. Transitions on conditions alone take effect at the start of the frame.
  for (const AnimatorTransition* t : candidates) {
    if (t->hasExitTime || !ConditionsHold(*t)) continue;
    if (take(*t)) {
      // The new state gets the whole frame at its own rate, and the old state fires no more
      // events. Returning here limits a frame to one such transition.
      double next = dt * rateOf(current_);
      int state = current_;
      stateTime_ = next;
      FireEvents(state, 0, next);
      return;
    }
  }

  // 2. Advance; an exit-time transition fires at its exit point, and the rest of the frame runs in the
  // next state.
  double rate = rateOf(current_);
  double prev = stateTime_;
  double next = prev + dt * rate;
  const AnimatorTransition* exitBy = nullptr;
  double exitAt = 0;
  for (const AnimatorTransition* t : candidates) {
    if (!t->hasExitTime || !ConditionsHold(*t)) continue;
    double p = ExitPoint(*t, prev, next);
    // The earliest exit point wins. On a tie the comparison keeps the candidate found first, so
    // transitions from "Any" go before those of the current state.
    if (p >= 0 && (!exitBy || p < exitAt) && StateIndex(t->to) >= 0) {
      exitBy = t;
      exitAt = p;
    }
  }
  int state = current_;
  if (!exitBy) {
    stateTime_ = next;
    FireEvents(state, prev, next);
    return;
  }
  AnimatorTransition chosen = *exitBy;  // copied: receivers may edit the graph
  // Set before the events fire, so receivers see the clock at the exit point and the check after
  // them can tell whether one of them moved it.
  stateTime_ = exitAt;
  if (!FireEvents(state, prev, exitAt) || !self) return;
  if (current_ != state || stateTime_ != exitAt) return;  // a receiver moved the graph itself
  // Turns the unused state time back into seconds, because the next state may run at another rate.
  // At rate 2 with next 1.1 and the exit at 1.0, 0.05 s remain, and a state at rate 1 starts at
  // 0.05.
  double rest = rate > 0 ? (next - exitAt) / rate : 0.0;
  if (!take(chosen)) return;
  int entered = current_;
  stateTime_ = rest * rateOf(entered);
  // The entered state's own exit transitions are not tested until the next frame.
  FireEvents(entered, 0, stateTime_);
}

// Runs again each time the component is enabled; Add ignores an animator it already holds.
// Disabled animators stay listed and are skipped, and destroyed ones are removed in OnPhase.
void Animator::OnEnable() {
  if (GameObject* go = gameObject(); go && go->scene()) go->scene()->system<AnimatorSystem>().Add(this);
}

// --- system ------------------------------------------------------------------------------------------

void AnimatorSystem::Add(Animator* a) {
  for (auto& r : animators_)
    if (r.get() == a) return;
  animators_.push_back(a);
}

void AnimatorSystem::OnPhase(FramePhase phase) {
  if (phase != FramePhase::Tweens) return;
  animators_.erase(std::remove_if(animators_.begin(), animators_.end(), [](const Ref<Animator>& r) { return !r; }),
                   animators_.end());
  std::vector<Ref<Animator>> now = animators_;  // events may add animators
  float dt = Time::deltaTime();
  // Tested just before each call, since events of an animator earlier in the list may have
  // destroyed or disabled this one.
  for (auto& r : now)
    if (Animator* a = r.get(); a && a->isActiveAndEnabled()) a->Advance(dt);
}
