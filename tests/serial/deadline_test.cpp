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
  const Deadline later(10s);
  EXPECT_FALSE(later.Expired());
  EXPECT_LE(later.Remaining(), 10s);
  EXPECT_GT(later.Remaining(), 5s);

  const Deadline deadline(50ms);
  for (;;) {
    // Taken before the expiry test, so that a loaded machine cannot let the deadline pass
    // in between: a time-out read while time was left must not be 0, or poll would spin.
    const int timeout = deadline.PollTimeout();
    if (deadline.Expired()) break;
    EXPECT_GE(timeout, 1);
    std::this_thread::yield();
  }
  EXPECT_EQ(deadline.PollTimeout(), 0);
}

TEST(DeadlineTest, HugeTimeoutsFitPoll) {
  EXPECT_EQ(Deadline(std::chrono::milliseconds(0xFFFFFFFFu)).PollTimeout(), INT_MAX);
}

TEST(DeadlineTest, EarlierDeadlineComparesLess) { EXPECT_LT(Deadline(10ms), Deadline(1000ms)); }

}  // namespace
}  // namespace romwriter
