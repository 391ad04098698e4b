/*
 * Hands out serial numbers to several ports strictly in port order. Take waits until every lower
 * port has ended its turn, reserves one number from the file or from the in-memory counter, then
 * ends its own turn. Pass ends a turn without taking a number. All shared state sits under mutex_,
 * and turnEnded_ wakes the waiting ports each time a turn ends.
 */
#include "writer/serial_number_turns.h"

#include <utility>

namespace romwriter {

SerialNumberTurns::SerialNumberTurns(const SerialNumberSpec& spec, std::string file,
                                     std::size_t ports)
    : spec_(spec), file_(std::move(file)), ended_(ports, false), next_(spec.start) {}

ReservedSerialNumbers SerialNumberTurns::Take(std::size_t port) {
  std::unique_lock lock(mutex_);
  turnEnded_.wait(lock, [&] { return firstWaiting_ >= port; });
  ReservedSerialNumbers taken = Reserve();
  // Unlocked before EndTurn, which locks the non-recursive mutex_ itself and would deadlock
  // otherwise.
  lock.unlock();
  EndTurn(port);
  return taken;
}

void SerialNumberTurns::Pass(std::size_t port) { EndTurn(port); }

std::optional<std::uint64_t> SerialNumberTurns::NextWithoutFile() const {
  const std::lock_guard lock(mutex_);
  return next_;
}

ReservedSerialNumbers SerialNumberTurns::Reserve() {
  if (!file_.empty()) return ReserveSerialNumbers(file_, spec_, 1);
  if (!next_ || !spec_.FitsAfter(*next_, 1)) {
    return {std::nullopt, SerialNumberFailure::PastLargest,
            "the serial numbers would pass " + std::to_string(spec_.Largest())};
  }
  const std::uint64_t taken = *next_;
  // At the width's largest number the counter becomes empty, so the next Reserve reports
  // PastLargest; with one byte, taking 255 leaves none.
  next_ = taken < spec_.Largest() ? std::optional(taken + 1) : std::nullopt;
  return {taken, SerialNumberFailure::None, {}};
}

void SerialNumberTurns::EndTurn(std::size_t port) {
  {
    const std::lock_guard lock(mutex_);
    // The loop below skips turns that ended early: if port 1 passed before port 0 ended,
    // firstWaiting_ moves from 0 straight to 2.
    ended_.at(port) = true;
    while (firstWaiting_ < ended_.size() && ended_[firstWaiting_]) ++firstWaiting_;
  }
  turnEnded_.notify_all();
}

}  // namespace romwriter
