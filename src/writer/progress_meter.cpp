/*
 * Keeps one bar's count between Start and Finish, with the time of the start and of the latest
 * update. Percent, rate and time left derive from those stored values, so a reading between
 * updates uses the last Advance's clock, not the present one.
 */
#include "writer/progress_meter.h"

#include <algorithm>
#include <cmath>

namespace romwriter {

void ProgressMeter::Start(std::int32_t total, Clock::time_point now) {
  total_ = std::max(total, 0);
  done_ = 0;
  started_ = now;
  last_ = now;
}

void ProgressMeter::Advance(std::int32_t done, Clock::time_point now) {
  // Clamping between the current count and the total keeps the count rising and capped: a report
  // of 5 after 10 leaves 10.
  done_ = std::clamp(done, done_, total_);
  last_ = now;
}

void ProgressMeter::Finish(Clock::time_point now) { Advance(total_, now); }

int ProgressMeter::Percent() const {
  if (total_ == 0) return 100;
  // Widening to 64 bits keeps done_ * 100 from overflowing. The division truncates, so 1999 of
  // 2000 shows 99.
  return static_cast<int>(std::int64_t{done_} * 100 / total_);
}

double ProgressMeter::ElapsedSeconds() const {
  return std::chrono::duration<double>(last_ - started_).count();
}

std::optional<double> ProgressMeter::Rate() const {
  const double elapsed = ElapsedSeconds();
  if (done_ == 0 || elapsed <= 0) return std::nullopt;
  return done_ / elapsed;
}

std::optional<double> ProgressMeter::SecondsLeft() const {
  const std::optional<double> rate = Rate();
  if (!rate) return std::nullopt;
  return (total_ - done_) / *rate;
}

std::string DurationText(double seconds) {
  // Negative seconds count as 0, and the ceiling turns 6.2 into 7, giving "0:07"; 754 gives
  // "12:34".
  const auto whole = static_cast<long long>(std::ceil(std::max(seconds, 0.0)));
  const long long secondsPart = whole % 60;
  return std::to_string(whole / 60) + (secondsPart < 10 ? ":0" : ":") + std::to_string(secondsPart);
}

}  // namespace romwriter
