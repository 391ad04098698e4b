#pragma once

#include <chrono>

namespace romwriter {

// A point on the monotonic clock by which a wait must end, so that waits resumed after a
// signal or a partial transfer never stretch the caller's time-out.
class Deadline {
 public:
  using Clock = std::chrono::steady_clock;

  explicit Deadline(std::chrono::milliseconds timeout);

  bool Expired() const;
  // Milliseconds left, rounded up so that a wait never ends early; 0 once expired.
  std::chrono::milliseconds Remaining() const;
  // Remaining() as poll(2) takes it.
  int PollTimeout() const;

  auto operator<=>(const Deadline&) const = default;

 private:
  Clock::time_point end_;
};

}  // namespace romwriter
