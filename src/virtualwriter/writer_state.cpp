/*
 * Implements the one-lock state that the serving thread and its owner share. Every method takes
 * the single mutex. The ones that advance a counter a waiter watches (record, recordCompleted,
 * recordLineFreed) notify the single condition variable after releasing the lock. Each wait method
 * waits on that variable with its own predicate, so a wake-up caused by any change just rechecks
 * that waiter's condition. setFaults restarts the byte count that the hang-up fault compares
 * against.
 */
#include "virtualwriter/writer_state.h"

namespace romwriter::virtualwriter {

namespace {

// Turns a direction into the slot of its count in bytesTraced_.
std::size_t Index(TraceDirection direction) { return static_cast<std::size_t>(direction); }

}  // namespace

WriterState::WriterState(bool keepTrace) : keepTrace_(keepTrace) {
  // Chip and memory both start erased, the state an absent chip file and a fresh writer leave.
  contents_.chip.fill(0xFF);
  contents_.memory.fill(0xFF);
}

void WriterState::setFaults(const WriterFaults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
  // Restarting the count here is what makes hangUpAfterBytes count from the moment these faults
  // were set.
  bytesSinceFaults_ = 0;
}

WriterFaults WriterState::faults() const {
  std::lock_guard lock(mutex_);
  return faults_;
}

void WriterState::holdWriteStatus(bool held) {
  std::lock_guard lock(mutex_);
  writeStatusHeld_ = held;
}

bool WriterState::writeStatusHeld() const {
  std::lock_guard lock(mutex_);
  return writeStatusHeld_;
}

std::uint8_t WriterState::readCellToMemory(std::size_t chip, std::size_t memory) {
  std::lock_guard lock(mutex_);
  std::uint8_t byte = contents_.chip[chip];
  // The chip cell itself stays as it was; only the memory copy and the returned byte are flipped,
  // e.g. 0x5A with flippedBits 0x20 gives 0x7A. Resetting under the same lock makes it happen
  // once.
  if (faults_.misreadOnce && faults_.misreadOnce->address == chip) {
    byte ^= faults_.misreadOnce->flippedBits;
    faults_.misreadOnce.reset();
  }
  return contents_.memory[memory] = byte;
}

bool WriterState::lineMayCarryMore() const {
  std::lock_guard lock(mutex_);
  // With hangUpAfterBytes 10, this turns false once record has counted ten bytes since setFaults;
  // with no such fault it stays true.
  return !faults_.hangUpAfterBytes || bytesSinceFaults_ < *faults_.hangUpAfterBytes;
}

void WriterState::record(TraceDirection direction, std::uint8_t byte) {
  {
    std::lock_guard lock(mutex_);
    // The counters grow even with keepTrace_ off, so waitForBytes and the hang-up fault work on an
    // empty trace.
    if (keepTrace_) trace_.push_back({direction, byte});
    ++bytesTraced_[Index(direction)];
    ++bytesSinceFaults_;
  }
  // Notifying after the lock is released spares woken waiters from blocking at once on the mutex.
  changed_.notify_all();
}

std::vector<TraceEntry> WriterState::trace() const {
  std::lock_guard lock(mutex_);
  return trace_;
}

void WriterState::clearTrace() {
  std::lock_guard lock(mutex_);
  trace_.clear();
  // Only the per-direction counts restart; bytesSinceFaults_ does not, so a pending hang-up keeps
  // its count.
  bytesTraced_ = {};
}

bool WriterState::waitForBytes(TraceDirection direction, std::size_t count,
                               std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // The predicate is checked before any wait, so a count already reached returns true at once;
  // false means the timeout passed with it still unmet.
  return changed_.wait_for(lock, timeout, [&] { return bytesTraced_[Index(direction)] >= count; });
}

bool WriterState::waitForTrace(const std::function<bool(std::span<const TraceEntry>)>& done,
                               std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  // done runs with mutex_ held, on each wake-up; anything it calls that locks mutex_ again would
  // try to take a std::mutex this thread already holds.
  return changed_.wait_for(lock, timeout, [&] { return done(trace_); });
}

void WriterState::recordHeader(const HeaderFields& header) {
  std::lock_guard lock(mutex_);
  headers_.push_back(header);
}

void WriterState::recordCompleted() {
  {
    std::lock_guard lock(mutex_);
    ++completed_;
  }
  changed_.notify_all();
}

std::vector<HeaderFields> WriterState::headers() const {
  std::lock_guard lock(mutex_);
  return headers_;
}

std::size_t WriterState::completedCommands() const {
  std::lock_guard lock(mutex_);
  return completed_;
}

bool WriterState::waitForCompletedCommands(std::size_t count,
                                           std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return completed_ >= count; });
}

void WriterState::recordLineFreed() {
  {
    std::lock_guard lock(mutex_);
    ++linesFreed_;
  }
  changed_.notify_all();
}

bool WriterState::waitForLinesFreed(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return linesFreed_ >= count; });
}

}  // namespace romwriter::virtualwriter
