// `co_await Child(args)`: the child runs on the parent's host as part of the same routine.
#include "RoutineTestSupport.h"

using namespace routine_test;
using Lines = std::vector<std::string>;

namespace {
Routine Child(std::string id, int frames, [[maybe_unused]] Token token) {
  Note(F(id + " begins"));
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  Note(F(id + " ends"));
}

Routine Parent(Token token) {
  Note(F("parent begins"));
  // String and token arguments are not trivially destructible: build the child first (rule 3).
  Routine child = Child("child", 2, token);
  co_await child;
  Note(F("parent goes on"));
  Routine instant = Child("instant", 0, token);
  co_await instant;
  Note(F("parent after instant"));
  co_await NextFrame();
  Note(F("parent ends"));
}
}  // namespace

TEST_F(RoutineTest, ParentResumesAsSoonAsItsChildReturns) {
  Host* h = MakeHost("H");
  RoutineHandle r = h->StartCoroutine(Parent(token));
  EXPECT_EQ(token.use_count(), 3);  // the parent's frame and the child's
  Step(2);
  EXPECT_TRUE(r.isRunning());
  EXPECT_EQ(token.use_count(), 2);  // the child's frame is freed once it returns
  Step(1);
  EXPECT_FALSE(r.isRunning());
  EXPECT_EQ(trace(), (Lines{"parent begins@0", "child begins@0", "child ends@2", "parent goes on@2",
                            "instant begins@2", "instant ends@2", "parent after instant@2", "parent ends@3"}));
}

namespace {
// Counts the frames alive through a local of each.
struct Alive {
  explicit Alive(int* n) : n(n) { ++*n; }
  ~Alive() { --*n; }
  int* n;
};
Routine Grandchild(int* live) {
  Alive alive(live);
  Note("grandchild waits");
  co_await WaitForSeconds(100);
  Note("never");
}
Routine Middle(int* live) {
  Alive alive(live);
  co_await Grandchild(live);  // trivially destructible arguments: awaited directly
  Note("never");
}
Routine Outer(int* live) {
  Alive alive(live);
  co_await Middle(live);
  Note("never");
}

// Ends its own routine from inside a child and returns without waiting: the parent must not go on.
Routine StopsHostThenReturns(Ref<Host> host) {
  co_await NextFrame();
  host->StopAllCoroutines();
  Note("child returns");
}
Routine ParentOfStopper(Ref<Host> host, int* live) {
  Alive alive(live);
  co_await StopsHostThenReturns(host);
  Note("never");
}
}  // namespace

TEST_F(RoutineTest, StoppingTheRoutineEndsEveryNestedChild) {
  int live = 0;
  Host* h = MakeHost("H");
  RoutineHandle r = h->StartCoroutine(Outer(&live));
  EXPECT_EQ(live, 3);
  Step(1);
  h->StopCoroutine(r);
  EXPECT_FALSE(r.isRunning());
  EXPECT_EQ(live, 0);

  // Deactivating the host ends nested routines the same way.
  h->StartCoroutine(Outer(&live));
  EXPECT_EQ(live, 3);
  h->gameObject()->SetActive(false);
  EXPECT_EQ(live, 0);

  Host* h2 = MakeHost("H2");
  RoutineHandle s = h2->StartCoroutine(ParentOfStopper(h2, &live));
  Step(2);
  EXPECT_FALSE(s.isRunning());
  EXPECT_EQ(live, 0);
  EXPECT_EQ(trace(), (Lines{"grandchild waits", "grandchild waits", "child returns"}));
}
