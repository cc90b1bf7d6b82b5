#pragma once
// Animation controller of an object: named parameters (float, int, bool, trigger), layer weights and an
// optional state graph declared as data (states with a length, a loop flag and timed events; transitions
// on triggers, bools, numbers and exit times).
//
// Timed events call an argument-less method by name on the object's components through the type registry
// (registered with t.Method("Grab", &T::Grab)). The graph advances once per frame in FramePhase::Tweens,
// that is after Update and the routines and before LateUpdate, so parameters set in Update or a routine
// take effect in the same frame.
//
// Without states the animator only holds parameters and weights; the window build shows them
// procedurally (a walking bob for "Speed", a carrying pose for layer 1, a fill level from a layer weight).
#include <map>
#include <string>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/scene/Scene.h"

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
template <>
struct EnumNames<AnimatorParameterType> {
  static std::vector<std::string> names() { return {"Float", "Int", "Bool", "Trigger"}; }
};

// If: trigger set or bool true. IfNot: bool false. Greater/Less/Equals/NotEqual: float or int against threshold.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
template <>
struct EnumNames<AnimatorConditionMode> {
  static std::vector<std::string> names() { return {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"}; }
};

// A parameter declared in data, with its starting value (ints and bools read it as a number).
struct AnimatorParameter {
  REFLECT_RECORD(AnimatorParameter)
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float defaultValue = 0;
};

// Calls `methodName` on the object's components when the state's time passes `time` (seconds).
struct AnimatorEvent {
  REFLECT_RECORD(AnimatorEvent)
  float time = 0;
  std::string methodName;
  int intParameter = 0;  // passed to methods that take an int
};

struct AnimatorState {
  REFLECT_RECORD(AnimatorState)
  std::string name;
  float length = 1;  // seconds of one cycle at speed 1
  bool loop = false;
  float speed = 1;
  std::vector<AnimatorEvent> events;
};

struct AnimatorCondition {
  REFLECT_RECORD(AnimatorCondition)
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0;
};

// From a state (or "Any") to another when every condition holds and, with an exit time, once the state's
// normalized time reaches `exitTime`. In a looping state an exit time up to 1 is a point in every cycle.
struct AnimatorTransition {
  REFLECT_RECORD(AnimatorTransition)
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;
};

class Animator : public Behaviour {
  REFLECT(Animator, Behaviour)
 public:
  static constexpr const char* kAnyState = "Any";

  // --- data (level and templates) ---
  float speed = 1;
  int layerCount = 1;
  bool applyRootMotion = false;  // kept for the level's sake; nothing moves by animation
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::string defaultState;  // empty: the first state

  // --- parameters ---
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name) const;
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Set and not consumed by a transition yet.
  bool IsTriggerSet(const std::string& name) const;
  // How often SetTrigger was called with this name (tests and scenario checks read it).
  int TriggerCount(const std::string& name) const;
  bool HasParameter(const std::string& name) const;

  // --- layers: layer 0 always weighs 1; setting a layer beyond layerCount adds layers up to it ---
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;

  // --- states ---
  void Play(const std::string& stateName);
  std::string GetCurrentStateName() const;
  bool IsInState(const std::string& name) const;
  // Seconds spent in the current state (scaled by the speeds), and the same in cycles of its length.
  float currentStateTime() const { return static_cast<float>(stateTime_); }
  float currentNormalizedTime() const;

  // Advances the graph by dt seconds of scaled time (the animator system calls it every frame).
  void Advance(float dt);

  void OnEnable() override;

 private:
  struct Value {
    AnimatorParameterType type = AnimatorParameterType::Float;
    float f = 0;
    int i = 0;
    bool b = false;
    int fired = 0;
  };
  Value* Slot(const std::string& name, AnimatorParameterType type);
  const Value* Find(const std::string& name) const;
  void EnsureParameters();
  void EnsureState();
  int StateIndex(const std::string& name) const;
  void Enter(int state);
  bool ConditionsHold(const AnimatorTransition& t) const;
  // State time at which an exit-time transition fires within (prev, next], or a negative value.
  double ExitPoint(const AnimatorTransition& t, double prev, double next) const;
  void ConsumeTriggers(const AnimatorTransition& t);
  // Fires the events of state `state` whose times fall in [from, to); false when the animator died.
  bool FireEvents(int state, double from, double to);
  void SendEvent(const AnimatorEvent& e);
  bool WarnOnce(const std::string& key);
  // Puts back the default (1) of a speed or a length that is not a finite number, with one warning each.
  void CheckValues();

  std::map<std::string, Value> values_;
  std::vector<float> layerWeights_;
  int current_ = -1;
  // Kept in double: a state a machine loops for days must still take a 1/60 s step (a float's spacing
  // is 1/16 s from six days on, and a 1/60 s step no longer moves it).
  double stateTime_ = 0;
  bool parametersReady_ = false;
  std::vector<std::string> warned_;
};

// Advances every enabled animator of the scene once per frame.
class AnimatorSystem : public SceneSystem {
 public:
  ServiceOrder order() const override { return ServiceOrder::Animators; }
  void Add(Animator* a);
  void OnPhase(FramePhase phase) override;

 private:
  std::vector<Ref<Animator>> animators_;
};
