#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace romwriter {

// One progress bar's count against its total and the clock: the percent, the measured rate
// and the time left at that rate. The count never goes down.
class ProgressMeter {
 public:
  using Clock = std::chrono::steady_clock;

  void Start(std::int32_t total, Clock::time_point now);
  void Advance(std::int32_t done, Clock::time_point now);
  // Counts the whole total as done: the writer may finish before its last progress byte.
  void Finish(Clock::time_point now);

  std::int32_t Done() const { return done_; }
  std::int32_t Total() const { return total_; }
  int Percent() const;
  double ElapsedSeconds() const;
  // Bytes per second so far; none before the first byte.
  std::optional<double> Rate() const;
  // Seconds left at the rate so far; none before the first byte.
  std::optional<double> SecondsLeft() const;

 private:
  std::int32_t total_ = 0;
  std::int32_t done_ = 0;
  Clock::time_point started_{};
  Clock::time_point last_{};
};

// "0:07", "12:34": minutes and seconds, rounded up so that a nearly done bar does not say 0:00.
std::string DurationText(double seconds);

}  // namespace romwriter
