#include <gtest/gtest.h>

#include <thread>

#include "serial/deadline.h"

namespace romwriter {
namespace {

using namespace std::chrono_literals;

TEST(DeadlineTest, ZeroAndNegativeTimeoutsHaveExpiredAlready) {
  for (auto timeout : {0ms, -5ms}) {
    const Deadline deadline(timeout);
    EXPECT_TRUE(deadline.Expired());
    EXPECT_EQ(deadline.Remaining(), 0ms);
    EXPECT_EQ(deadline.PollTimeout(), 0);
  }
}

TEST(DeadlineTest, RemainingCountsDownAndRoundsUp) {
  const Deadline deadline(50ms);
  EXPECT_FALSE(deadline.Expired());
  EXPECT_LE(deadline.Remaining(), 50ms);
  EXPECT_GE(deadline.Remaining(), 1ms);
  while (!deadline.Expired()) {
    // Rounding down would ask poll for 0 ms while time is left and spin.
    EXPECT_GE(deadline.PollTimeout(), 1);
    std::this_thread::yield();
  }
  EXPECT_EQ(deadline.PollTimeout(), 0);
}

TEST(DeadlineTest, HugeTimeoutsFitPoll) {
  EXPECT_EQ(Deadline(std::chrono::milliseconds(0xFFFFFFFFu)).PollTimeout(), INT_MAX);
}

TEST(DeadlineTest, EarlierDeadlineComparesLess) {
  EXPECT_LT(Deadline(10ms), Deadline(1000ms));
}

}  // namespace
}  // namespace romwriter
