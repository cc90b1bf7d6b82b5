#include <gtest/gtest.h>

#include <functional>

#include "platform/anim/Animator.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

namespace {
// Stands in for a robotic arm: its hand is driven by the animation's events.
class HandProbe : public Behaviour {
  REFLECT(HandProbe, Behaviour)
 public:
  std::vector<std::pair<std::string, float>> calls;  // method, state time of the animator when called
  Animator* animator = nullptr;
  bool deactivateOnGrab = false;
  void Grab() {
    calls.push_back({"Grab", animator->currentStateTime()});
    if (deactivateOnGrab) gameObject()->SetActive(false);
  }
  void Release() { calls.push_back({"Release", animator->currentStateTime()}); }
  void Count(int n) { calls.push_back({"Count", static_cast<float>(n)}); }
  int count(const std::string& m) const {
    int n = 0;
    for (auto& c : calls) n += c.first == m;
    return n;
  }
};

AnimatorCondition Cond(AnimatorConditionMode mode, std::string p, float threshold = 0) {
  AnimatorCondition c;
  c.mode = mode;
  c.parameter = std::move(p);
  c.threshold = threshold;
  return c;
}

AnimatorTransition Trans(std::string from, std::string to, std::vector<AnimatorCondition> conds,
                         bool exit = false, float exitTime = 1) {
  AnimatorTransition t;
  t.from = std::move(from);
  t.to = std::move(to);
  t.conditions = std::move(conds);
  t.hasExitTime = exit;
  t.exitTime = exitTime;
  return t;
}

AnimatorState State(std::string name, float length, bool loop, std::vector<AnimatorEvent> events = {}) {
  AnimatorState s;
  s.name = std::move(name);
  s.length = length;
  s.loop = loop;
  s.events = std::move(events);
  return s;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Time::Reset();
    logId = Log::AddListener([this](LogLevel l, const std::string& m) {
      if (l == LogLevel::Warning) warnings.push_back(m);
    });
    go = scene.CreateGameObject("Arm");
    hand = go->AddComponent<HandProbe>();
    animator = go->AddComponent<Animator>();
    hand->animator = animator;
  }
  void TearDown() override { Log::RemoveListener(logId); }
  // Frames of 1/8 s: exact in binary, so state times compare exactly.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) scene.Frame(kDt);
  }
  // The arm's working cycle: Idle until "OpenTrigger", a 2 s looping Work state that grabs at 0.5 s and
  // releases at 1.5 s, back to Idle at the end of the cycle in which "CloseTrigger" arrives.
  void ArmGraph() {
    animator->states = {State("Idle", 1, true),
                        State("Work", 2, true, {{0.5f, "Grab", 0}, {1.5f, "Release", 0}})};
    animator->transitions = {
        Trans("Idle", "Work", {Cond(AnimatorConditionMode::If, "OpenTrigger")}),
        Trans("Work", "Idle", {Cond(AnimatorConditionMode::If, "CloseTrigger")}, true, 1.0f)};
  }
  static constexpr float kDt = 0.125f;
  Scene scene;
  GameObject* go = nullptr;
  HandProbe* hand = nullptr;
  Animator* animator = nullptr;
  std::vector<std::string> warnings;
  int logId = 0;
};
}  // namespace

REGISTER_TYPE(HandProbe) {
  t.Method("Grab", &HandProbe::Grab);
  t.Method("Release", &HandProbe::Release);
  t.Method("Count", &HandProbe::Count);
}

TEST_F(AnimatorTest, WorkCycleGrabsAndReleasesUntilCloseTriggerEndsTheCycle) {
  ArmGraph();
  Run(1);
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_TRUE(hand->calls.empty());

  animator->SetTrigger("OpenTrigger");
  Run(0.125f);
  EXPECT_TRUE(animator->IsInState("Work"));
  EXPECT_FALSE(animator->IsTriggerSet("OpenTrigger"));  // consumed by the transition

  Run(4 - 0.125f);  // two full cycles
  using Call = std::pair<std::string, float>;
  // Events fire in the frame whose time span contains them: [0.5, 0.625) holds 0.5, and so on.
  EXPECT_EQ(hand->calls, (std::vector<Call>{{"Grab", 0.625f}, {"Release", 1.625f}, {"Grab", 2.625f},
                                            {"Release", 3.625f}}));

  Run(0.25f);
  animator->SetTrigger("CloseTrigger");  // early in the third cycle: the cycle still finishes
  Run(1.5f);                             // state time 5.75
  EXPECT_TRUE(animator->IsInState("Work"));
  EXPECT_TRUE(animator->IsTriggerSet("CloseTrigger"));
  EXPECT_EQ(hand->count("Grab"), 3);
  EXPECT_EQ(hand->count("Release"), 3);

  Run(0.25f);  // crosses 6.0, the end of the third cycle
  EXPECT_TRUE(animator->IsInState("Idle"));
  EXPECT_FALSE(animator->IsTriggerSet("CloseTrigger"));
  Run(5);
  EXPECT_EQ(hand->count("Grab"), 3);
  EXPECT_EQ(hand->count("Release"), 3);
}

TEST_F(AnimatorTest, BoolHeldKeepsWorkingAndClearingItLeavesAtOnce) {
  animator->states = {State("Idle", 1, false), State("Work", 2, true, {{0.5f, "Grab", 0}, {1.5f, "Release", 0}})};
  animator->transitions = {Trans("Idle", "Work", {Cond(AnimatorConditionMode::If, "Working")}),
                           Trans("Work", "Idle", {Cond(AnimatorConditionMode::IfNot, "Working")})};
  animator->SetBool("Working", true);
  Run(5);  // Work from the first frame: events at 0.5, 1.5, 2.5, 3.5, 4.5
  EXPECT_EQ(hand->count("Grab"), 3);
  EXPECT_EQ(hand->count("Release"), 2);
  animator->SetBool("Working", false);
  Run(0.125f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  Run(3);
  EXPECT_EQ(hand->count("Grab"), 3);
  EXPECT_EQ(hand->count("Release"), 2);
  EXPECT_TRUE(animator->GetCurrentStateName() == "Idle");
}

TEST_F(AnimatorTest, AnimatorSpeedAndLargeStepsKeepEveryEventOfEveryCycle) {
  ArmGraph();
  animator->Play("Work");
  animator->speed = 2;
  scene.Frame(3.0f);  // one long frame: 6 s of animation, three cycles
  EXPECT_EQ(hand->count("Grab"), 3);
  EXPECT_EQ(hand->count("Release"), 3);
  animator->speed = 0;
  Run(2);
  EXPECT_EQ(hand->count("Grab"), 3);
}

TEST_F(AnimatorTest, ConditionsOnNumbersBoolsAndTriggers) {
  struct Case {
    const char* what;
    AnimatorCondition cond;
    std::function<void(Animator&)> set;
    bool moves;
  };
  std::vector<Case> cases = {
      {"float greater, above", Cond(AnimatorConditionMode::Greater, "Speed", 0.5f), [](Animator& a) { a.SetFloat("Speed", 1); }, true},
      {"float greater, equal", Cond(AnimatorConditionMode::Greater, "Speed", 0.5f), [](Animator& a) { a.SetFloat("Speed", 0.5f); }, false},
      {"float less, below", Cond(AnimatorConditionMode::Less, "Speed", 0.5f), [](Animator& a) { a.SetFloat("Speed", 0.1f); }, true},
      {"float less, above", Cond(AnimatorConditionMode::Less, "Speed", 0.5f), [](Animator& a) { a.SetFloat("Speed", 2); }, false},
      {"int equals", Cond(AnimatorConditionMode::Equals, "Level", 2), [](Animator& a) { a.SetInteger("Level", 2); }, true},
      {"int not equal", Cond(AnimatorConditionMode::NotEqual, "Level", 2), [](Animator& a) { a.SetInteger("Level", 2); }, false},
      {"bool if, true", Cond(AnimatorConditionMode::If, "Drill"), [](Animator& a) { a.SetBool("Drill", true); }, true},
      {"bool ifnot, true", Cond(AnimatorConditionMode::IfNot, "Drill"), [](Animator& a) { a.SetBool("Drill", true); }, false},
      {"bool ifnot, never set", Cond(AnimatorConditionMode::IfNot, "Drill"), [](Animator&) {}, true},
      {"trigger reset before the frame", Cond(AnimatorConditionMode::If, "Go"), [](Animator& a) { a.SetTrigger("Go"); a.ResetTrigger("Go"); }, false},
      {"trigger", Cond(AnimatorConditionMode::If, "Go"), [](Animator& a) { a.SetTrigger("Go"); }, true},
  };
  for (auto& c : cases) {
    Scene s;
    GameObject* g = s.CreateGameObject("G");
    auto* a = g->AddComponent<Animator>();
    a->states = {State("A", 1, true), State("B", 1, true)};
    a->transitions = {Trans("A", "B", {c.cond})};
    c.set(*a);
    s.Frame(kDt);
    EXPECT_EQ(a->IsInState("B"), c.moves) << c.what;
  }
}

TEST_F(AnimatorTest, AnyStateTransitionOnTriggerAndPlay) {
  animator->states = {State("Idle", 1, true), State("Walk", 1, true), State("Sit", 1, false)};
  animator->transitions = {Trans("Any", "Sit", {Cond(AnimatorConditionMode::If, "Sit")}),
                           Trans("Any", "Walk", {Cond(AnimatorConditionMode::If, "Walk")})};
  animator->defaultState = "Walk";
  EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
  animator->SetTrigger("Walk");  // already walking: "Any" does not re-enter, the trigger waits
  Run(0.5f);
  EXPECT_TRUE(animator->IsTriggerSet("Walk"));
  EXPECT_FLOAT_EQ(animator->currentStateTime(), 0.5f);
  animator->SetTrigger("Sit");
  Run(0.125f);
  EXPECT_TRUE(animator->IsInState("Sit"));
  Run(0.125f);  // the waiting "Walk" trigger now takes it out of Sit
  EXPECT_TRUE(animator->IsInState("Walk"));
  EXPECT_EQ(animator->TriggerCount("Walk"), 1);
  EXPECT_EQ(animator->TriggerCount("Sit"), 1);

  animator->Play("Idle");
  EXPECT_TRUE(animator->IsInState("Idle"));
  animator->Play("Dance");
  EXPECT_TRUE(animator->IsInState("Idle"));
  ASSERT_FALSE(warnings.empty());
  EXPECT_NE(warnings.back().find("Dance"), std::string::npos);
}

TEST_F(AnimatorTest, OneShotStateWithExitTimeFiresItsEndEventAndMovesOn) {
  animator->states = {State("Open", 1.5f, false, {{0.0f, "Count", 1}, {1.5f, "Count", 2}}), State("Idle", 1, true)};
  animator->transitions = {Trans("Open", "Idle", {}, true, 1.0f)};
  Run(1.375f);
  EXPECT_TRUE(animator->IsInState("Open"));
  Run(0.125f);
  EXPECT_TRUE(animator->IsInState("Idle"));
  using Call = std::pair<std::string, float>;
  EXPECT_EQ(hand->calls, (std::vector<Call>{{"Count", 1}, {"Count", 2}}));  // int argument passed through
}

TEST_F(AnimatorTest, EventReceiverSwitchingItsObjectOffStopsFurtherEvents) {
  ArmGraph();
  hand->deactivateOnGrab = true;
  animator->Play("Work");
  scene.Frame(1.75f);  // would cover Grab at 0.5 and Release at 1.5
  EXPECT_EQ(hand->count("Grab"), 1);
  EXPECT_EQ(hand->count("Release"), 0);
  Run(3);  // inactive: no advance
  EXPECT_EQ(hand->count("Grab"), 1);
}

TEST_F(AnimatorTest, EventWithoutReceiverIsReportedOnce) {
  animator->states = {State("Loop", 1, true, {{0.25f, "Missing", 0}})};
  Run(3);
  int n = 0;
  for (auto& w : warnings) n += w.find("\"Missing\" has no receiver") != std::string::npos;
  EXPECT_EQ(n, 1);
}

TEST_F(AnimatorTest, ParametersRoundTripAndKeepTheirKind) {
  animator->parameters = {{"Speed", AnimatorParameterType::Float, 0.25f},
                          {"Drill", AnimatorParameterType::Bool, 1},
                          {"Level", AnimatorParameterType::Int, 3}};
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 0.25f);  // declared defaults
  EXPECT_TRUE(animator->GetBool("Drill"));
  EXPECT_EQ(animator->GetInteger("Level"), 3);
  EXPECT_FLOAT_EQ(animator->GetFloat("Unknown"), 0);
  EXPECT_FALSE(animator->GetBool("Unknown"));
  EXPECT_FALSE(animator->HasParameter("Unknown"));

  animator->SetFloat("Speed", 1);
  animator->SetBool("Drill", false);
  animator->SetInteger("Level", -2);
  animator->SetBool("Fueling", true);  // undeclared names are created by their first set
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1);
  EXPECT_FALSE(animator->GetBool("Drill"));
  EXPECT_EQ(animator->GetInteger("Level"), -2);
  EXPECT_TRUE(animator->GetBool("Fueling"));

  animator->SetBool("Speed", true);  // wrong kind: ignored with a warning
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Speed\" is a float"), std::string::npos);

  animator->SetTrigger("DoAction");
  animator->SetTrigger("DoAction");
  EXPECT_TRUE(animator->IsTriggerSet("DoAction"));  // no transition uses it: it stays set
  EXPECT_EQ(animator->TriggerCount("DoAction"), 2);
  animator->ResetTrigger("DoAction");
  EXPECT_FALSE(animator->IsTriggerSet("DoAction"));
}

TEST_F(AnimatorTest, LayerWeights) {
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0);
  animator->SetLayerWeight(1, 1.0f);  // the carrying pose
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 1);
  EXPECT_EQ(animator->layerCount, 2);
  animator->SetLayerWeight(1, 0.37f);  // a tank's fill
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(1), 0.37f);
  animator->SetLayerWeight(2, 1.7f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(2), 1.0f);
  animator->SetLayerWeight(0, 0.0f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(0), 1);
  animator->SetLayerWeight(-1, 1.0f);
  EXPECT_FLOAT_EQ(animator->GetLayerWeight(-1), 0);
  EXPECT_EQ(warnings.size(), 1u);
}

TEST(AnimatorRegistry, GraphIsDeclarableAsData) {
  const TypeInfo* t = TypeRegistry::Get().Find("Animator");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isComponent);
  const FieldInfo* states = t->FindField("states");
  ASSERT_NE(states, nullptr);
  ASSERT_EQ(states->type->kind, FieldKind::List);
  const TypeInfo* state = states->type->element->record();
  ASSERT_NE(state, nullptr);
  const FieldInfo* events = state->FindField("events");
  ASSERT_NE(events, nullptr);
  ASSERT_NE(events->type->element->record(), nullptr);
  EXPECT_NE(events->type->element->record()->FindField("methodName"), nullptr);
  const TypeInfo* transition = t->FindField("transitions")->type->element->record();
  ASSERT_NE(transition, nullptr);
  const FieldInfo* mode = transition->FindField("conditions")->type->element->record()->FindField("mode");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->type->enumNames, (std::vector<std::string>{"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"}));
}

// Game machines loop one state for as long as the game runs. After a week (6e5 s) of state time a float
// can no longer take a 1/60 s step (its spacing there is 1/16 s): the arm would stand still for good.
TEST_F(AnimatorTest, AStateLoopedForAWeekStillKeepsTimeAndFiresItsEvents) {
  ArmGraph();
  animator->states.push_back(State("Blink", 0, true, {{0, "Count", 7}}));  // no length: one cycle per 1e-4 s
  animator->Play("Work");
  animator->Advance(6e5f);  // 300000 cycles: each cycle's events (at most 64 cycles' worth) fire
  int grabs = hand->count("Grab");
  float before = animator->currentStateTime();
  for (int i = 0; i < 120; ++i) scene.Frame(1.0f / 60);
  EXPECT_NEAR(animator->currentStateTime() - before, 2.0f, 0.01f);
  EXPECT_EQ(hand->count("Grab") - grabs, 1) << "one grab per 2 s cycle";

  animator->Play("Blink");
  animator->Advance(6e5f);  // 6e9 cycles: more than an int counts
  hand->calls.clear();
  scene.Frame(1.0f / 60);
  EXPECT_EQ(hand->count("Count"), 64) << "a frame fires the events of its last 64 cycles at most";
}

// A speed or length that is not a finite number would have the animator count cycles out of any
// integer's range. Such a speed or length is 1, with a warning each.
TEST_F(AnimatorTest, SpeedsAndLengthsThatAreNotNumbersCountAsOne) {
  ArmGraph();
  animator->speed = Mathf::Infinity;
  animator->states[1].length = std::nanf("");
  animator->Play("Work");
  Run(0.625f);
  EXPECT_FLOAT_EQ(animator->currentStateTime(), 0.625f);
  EXPECT_EQ(hand->count("Grab"), 1);  // at 0.5 of its (now 1 s) cycle
  EXPECT_EQ(warnings, (std::vector<std::string>{"Animator on Arm: speed is not a finite number; 1 is used",
                                                "Animator on Arm: the length of state \"Work\" is not a finite "
                                                "number; 1 is used"}));
}
