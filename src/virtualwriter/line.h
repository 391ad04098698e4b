#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "virtualwriter/port_openings.h"
#include "virtualwriter/writer_state.h"

namespace romwriter::virtualwriter {

// Why the line carries no more bytes.
enum class LineEnd {
  Open,
  Left,     // the program closed the port; the line stays up for the next one
  Closed,   // the line itself ended the connection: a socket's far end closed, or it failed
  Stopped,  // the writer was asked to stop
  HungUp,   // a hang-up fault: the writer must close its side
};

// The writer's end of the serial line for one connection: byte-wise transfers that record
// every byte in the trace, pace the line when asked to, and give up promptly on a stop.
//
// The writer keeps time on absolute deadlines of the monotonic clock: each step (a byte taken
// in, a byte's programming, a byte sent) is timed from the end of the step it waits for, never
// from when the thread happened to wake, so late wake-ups are caught up on rather than added up.
class Line {
 public:
  using Clock = std::chrono::steady_clock;

  // openings, when given, tells when the program has closed a port that the writer holds
  // open too; the line ends once its count of departures passes `departuresSeen`, which may
  // be at once, when a program came and went while no line served. `waiting` holds bytes that
  // came before the line began and may be the program's.
  Line(int fd, int stopFd, WriterState& state, LinePacing pacing, PortOpenings* openings,
       std::uint64_t departuresSeen, std::vector<std::uint8_t> waiting = {});

  // The next byte from the program; strictly paced, once it has crossed the line.
  std::optional<std::uint8_t> receive();
  // Sends the bytes behind those already on their way, each once the one before has crossed
  // the line, and returns when the last has gone.
  bool send(std::span<const std::uint8_t> bytes);
  // Puts a byte on its way behind those already going and returns at once: it goes out at its
  // turn during the waits that follow, so that what the writer does meanwhile is not held up.
  bool sendAlongside(std::uint8_t byte);
  // The writer busy for `duration` after the end of its last step (the byte it took in last,
  // or the work before).
  bool work(std::chrono::microseconds duration);
  // Waits `duration` from now, meanwhile sending and taking in as the other waits do; false
  // when the writer is asked to stop, or the line ends, meanwhile.
  bool pause(std::chrono::microseconds duration);

  LineEnd end() const { return end_; }
  // Bytes read off the line after the program had gone: they may be the next program's.
  std::vector<std::uint8_t> takeUnclaimed();

 private:
  enum class Until { Deadline, AllSent, ByteArrived };
  struct Arrival {
    std::size_t bytes;
    Clock::time_point at;
  };
  struct Outgoing {
    std::uint8_t byte;
    Clock::time_point due;  // when it has crossed the line
    bool traced;
  };

  bool mayCarryMore();
  bool programLeft();
  void queue(std::uint8_t byte);
  bool putDueBytes();
  bool takeArrived();
  void keepArrived(std::span<const std::uint8_t> bytes, Clock::time_point at);
  static Clock::time_point nextByteTime(Clock::time_point previous, Clock::time_point ready);
  bool waitUntil(Clock::time_point deadline, Until until);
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
  std::deque<Arrival> arrivals_;  // when the bytes of pending_ came off the line, oldest first
  std::vector<std::uint8_t> unclaimed_;
  std::deque<Outgoing> outgoing_;
  Clock::time_point now_;            // when the writer's last step ended
  Clock::time_point received_{};     // strictly paced: when the last byte taken had crossed
  Clock::time_point lineFreeAt_{};   // when the last byte sent will have crossed
  LineEnd end_ = LineEnd::Open;
};

}  // namespace romwriter::virtualwriter
