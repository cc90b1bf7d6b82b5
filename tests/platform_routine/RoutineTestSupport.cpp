#include "RoutineTestSupport.h"

namespace routine_test {

// Out of line: clang 14's function sanitizer cannot build inline free coroutines.
Routine EveryFrame(std::string id, [[maybe_unused]] Token token) {
  for (;;) {
    Note(F(id));
    co_await NextFrame();
  }
}

}  // namespace routine_test
