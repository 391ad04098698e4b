#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "protocol/command_header.h"
#include "virtualwriter/trace.h"
#include "virtualwriter/virtual_writer.h"
#include "virtualwriter/writer_faults.h"

namespace romwriter::virtualwriter {

struct WriterContents {
  std::array<std::uint8_t, kWriterMemorySize> chip;    // the chip in the socket
  std::array<std::uint8_t, kWriterMemorySize> memory;  // the writer's own memory
};

// Everything that the serving thread and its owner share, behind one lock.
class WriterState {
 public:
  explicit WriterState(bool keepTrace);

  // Runs f on the chip and the memory with the lock held.
  template <typename F>
  decltype(auto) withContents(F&& f) {
    std::lock_guard lock(mutex_);
    return f(contents_);
  }
  template <typename F>
  decltype(auto) withContents(F&& f) const {
    std::lock_guard lock(mutex_);
    return f(contents_);
  }

  void setFaults(const WriterFaults& faults);
  WriterFaults faults() const;
  void holdWriteStatus(bool held);
  bool writeStatusHeld() const;
  // Reads a chip cell into the memory cell as a read to the PC does, and gives the byte read:
  // the misread fault's wrong byte the first time its address is read, then never again.
  std::uint8_t readCellToMemory(std::size_t chip, std::size_t memory);

  // False once a hang-up fault says that the line must close before the next byte.
  bool lineMayCarryMore() const;
  void record(TraceDirection direction, std::uint8_t byte);
  std::vector<TraceEntry> trace() const;
  void clearTrace();
  bool waitForBytes(TraceDirection direction, std::size_t count,
                    std::chrono::milliseconds timeout) const;
  bool waitForTrace(const std::function<bool(std::span<const TraceEntry>)>& done,
                    std::chrono::milliseconds timeout) const;

  void recordHeader(const HeaderFields& header);
  void recordCompleted();
  std::vector<HeaderFields> headers() const;
  std::size_t completedCommands() const;
  bool waitForCompletedCommands(std::size_t count, std::chrono::milliseconds timeout) const;
  void recordLineFreed();
  bool waitForLinesFreed(std::size_t count, std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  WriterContents contents_;
  WriterFaults faults_;
  std::size_t bytesSinceFaults_ = 0;
  bool writeStatusHeld_ = false;
  const bool keepTrace_;
  std::vector<TraceEntry> trace_;
  std::array<std::size_t, 2> bytesTraced_{};  // by direction, since the last clear
  std::vector<HeaderFields> headers_;
  std::size_t completed_ = 0;
  std::size_t linesFreed_ = 0;
};

}  // namespace romwriter::virtualwriter
