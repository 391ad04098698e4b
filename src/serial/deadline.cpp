/*
 * Fixes an end point on the steady clock at construction and measures what is left of it on each
 * call.
 */
#include "serial/deadline.h"

#include <algorithm>
#include <climits>

namespace romwriter {

// A negative time-out is clamped to 0, so the deadline is already expired.
Deadline::Deadline(std::chrono::milliseconds timeout)
    : end_(Clock::now() + std::max(timeout, std::chrono::milliseconds(0))) {}

bool Deadline::Expired() const { return Clock::now() >= end_; }

std::chrono::milliseconds Deadline::Remaining() const {
  const auto left = end_ - Clock::now();
  if (left <= Clock::duration::zero()) return std::chrono::milliseconds(0);
  return std::chrono::ceil<std::chrono::milliseconds>(left);
}

int Deadline::PollTimeout() const {
  return static_cast<int>(std::min<std::chrono::milliseconds::rep>(Remaining().count(), INT_MAX));
}

}  // namespace romwriter
