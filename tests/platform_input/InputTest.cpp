// The joystick as the game reads it, whatever the feed (window, gamepad, scenario file) hands over.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/Input.h"

TEST(Input, JoystickStaysInTheUnitCircleAndABrokenFeedIsReleased) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float d = std::sqrt(0.5f);
  // Input longer than 1 is scaled to length 1 with its direction kept: {3, 4} has length 5 and
  // becomes {0.6, 0.8}. One non-finite component zeroes both and reads as not held.
  const struct {
    Vec2 in;
    Vec2 out;
    bool held;
  } cases[] = {
      {{0, 0}, {0, 0}, false},
      {{0.3f, -0.4f}, {0.3f, -0.4f}, true},
      {{3, 4}, {0.6f, 0.8f}, true},
      {{1e30f, 1e30f}, {d, d}, true},  // squared, the length would overflow
      {{-1e38f, 0}, {-1, 0}, true},
      {{nan, 0.5f}, {0, 0}, false},
      {{0.5f, inf}, {0, 0}, false},
      {{-inf, -inf}, {0, 0}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << ", " << c.in.y);
    Input::SetJoystick(c.in);
    EXPECT_NEAR(Input::joystick().x, c.out.x, 1e-6f);
    EXPECT_NEAR(Input::joystick().y, c.out.y, 1e-6f);
    EXPECT_EQ(Input::joystickHeld(), c.held);
  }
  // Input state is static and would otherwise carry over into later tests.
  Input::Reset();
}

TEST(Input, TheWheelReadsForOneFrameAndABrokenTurnIsDropped) {
  Input::Reset();
  Input::Scroll(1.5f);
  Input::Scroll(std::numeric_limits<float>::quiet_NaN());
  Input::Scroll(-std::numeric_limits<float>::infinity());
  Input::Scroll(-0.5f);
  EXPECT_FLOAT_EQ(Input::scroll(), 0);  // not before the frame latches it
  Input::Latch();
  // Turns add up between latches: 1.5 - 0.5 = 1, with the NaN and the infinity left out of the
  // sum.
  EXPECT_FLOAT_EQ(Input::scroll(), 1);
  Input::Latch();
  // Nothing was scrolled since the previous latch, so this one replaces the old value with zero.
  EXPECT_FLOAT_EQ(Input::scroll(), 0);
  EXPECT_EQ(Input::KeyFromName("plus"), KeyCode::Plus);
  EXPECT_EQ(Input::KeyFromName("-"), KeyCode::Minus);
  Input::Reset();
}
