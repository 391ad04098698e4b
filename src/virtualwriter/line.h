#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "virtualwriter/port_openings.h"
#include "virtualwriter/writer_state.h"

namespace romwriter::virtualwriter {

// Why the line carries no more bytes.
enum class LineEnd {
  Open,
  Closed,   // the program's side closed or went away: one connection is over
  Stopped,  // the writer was asked to stop
  HungUp,   // a hang-up fault: the writer must close its side
};

// The writer's end of the serial line for one connection: byte-wise transfers that record
// every byte in the trace, pace the line when asked to, and give up promptly on a stop.
class Line {
 public:
  using Clock = std::chrono::steady_clock;

  // openings, when given, tells when the program has closed a port that the writer holds
  // open too; the line ends once its count of departures passes `departuresSeen`, which may
  // be at once, when a program came and went while no line served.
  Line(int fd, int stopFd, WriterState& state, LinePacing pacing, PortOpenings* openings,
       std::uint64_t departuresSeen);

  std::optional<std::uint8_t> receive();
  bool send(std::span<const std::uint8_t> bytes);
  // Waits without touching the line; false when the writer is asked to stop meanwhile.
  bool pause(std::chrono::microseconds duration);

  LineEnd end() const { return end_; }

 private:
  bool mayCarryMore();
  bool programLeft();
  bool sendByte(std::uint8_t byte);
  bool fillBuffer();
  bool takeArrived();
  static Clock::time_point nextByteTime(Clock::time_point previous, Clock::time_point ready);
  bool waitUntil(Clock::time_point deadline);
  bool waitForLine(short events);
  bool noticeOpenings();

  int fd_;
  int stopFd_;
  WriterState& state_;
  LinePacing pacing_;
  PortOpenings* openings_;
  std::uint64_t departuresSeen_ = 0;
  // Received and not yet taken by the writer; bounded, more than a whole range and its header.
  static constexpr std::size_t kPendingLimit = 0x10000;
  std::deque<std::uint8_t> pending_;
  Clock::time_point nextReceive_{};
  Clock::time_point nextSend_{};
  Clock::time_point chunkArrived_{};  // when the last bytes came off the line
  LineEnd end_ = LineEnd::Open;
};

}  // namespace romwriter::virtualwriter
