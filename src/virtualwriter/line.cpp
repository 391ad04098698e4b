#include "virtualwriter/line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "virtualwriter/virtual_writer.h"

namespace romwriter::virtualwriter {

Line::Line(int fd, int stopFd, WriterState& state, LinePacing pacing, PortOpenings* openings,
           std::uint64_t departuresSeen)
    : fd_(fd),
      stopFd_(stopFd),
      state_(state),
      pacing_(pacing),
      openings_(openings),
      departuresSeen_(departuresSeen) {
  if (openings_) openings_->update();
}

std::optional<std::uint8_t> Line::receive() {
  if (!mayCarryMore()) return std::nullopt;
  if (pending_.empty() && !fillBuffer()) return std::nullopt;
  if (pacing_ == LinePacing::Strict) {
    nextReceive_ = nextByteTime(nextReceive_, chunkArrived_);
    if (!waitUntil(nextReceive_)) return std::nullopt;
  }
  const std::uint8_t byte = pending_.front();
  pending_.pop_front();
  state_.record(TraceDirection::Received, byte);
  return byte;
}

// When a byte has crossed the line: a byte's time after the byte before it, or after it was
// put on the line when the line was idle. The schedule is kept on absolute times, so late
// wake-ups do not add up, and bytes that arrived while the writer was sending are caught up
// on: the line runs both ways at once.
Line::Clock::time_point Line::nextByteTime(Clock::time_point previous, Clock::time_point ready) {
  return std::max(previous, ready) + kByteTimeAt9600;
}

bool Line::send(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) {
    if (!sendByte(byte)) return false;
  }
  return true;
}

bool Line::pause(std::chrono::microseconds duration) { return waitUntil(Clock::now() + duration); }

bool Line::mayCarryMore() {
  if (end_ == LineEnd::Open && !state_.lineMayCarryMore()) end_ = LineEnd::HungUp;
  if (end_ == LineEnd::Open && programLeft()) end_ = LineEnd::Closed;
  return end_ == LineEnd::Open;
}

// Looks only at what the waits have taken in, so that a byte costs no extra system call.
bool Line::programLeft() { return openings_ && openings_->departures() != departuresSeen_; }

bool Line::sendByte(std::uint8_t byte) {
  if (!mayCarryMore()) return false;
  if (pacing_ != LinePacing::None) {
    // A byte the writer sends within a byte's time of the last one streams on behind it.
    const Clock::time_point now = Clock::now();
    nextSend_ = nextByteTime(nextSend_, now - nextSend_ < kByteTimeAt9600 ? nextSend_ : now);
    if (!waitUntil(nextSend_)) return false;
  }
  // Recorded before it goes, so that any byte the program has read is already in the trace.
  state_.record(TraceDirection::Sent, byte);
  for (;;) {
    const ssize_t written = ::write(fd_, &byte, 1);
    if (written == 1) break;
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!waitForLine(POLLOUT)) return false;
      continue;
    }
    end_ = LineEnd::Closed;
    return false;
  }
  return true;
}

bool Line::fillBuffer() {
  while (pending_.empty()) {
    if (!waitForLine(POLLIN) || !takeArrived()) return false;
  }
  return true;
}

// Moves what has arrived into the writer's own queue; false once the line has ended.
bool Line::takeArrived() {
  std::array<std::uint8_t, 4096> chunk;
  const std::size_t room = kPendingLimit - pending_.size();
  const ssize_t got = ::read(fd_, chunk.data(), std::min(chunk.size(), room));
  if (got > 0) {
    chunkArrived_ = Clock::now();
    pending_.insert(pending_.end(), chunk.begin(), chunk.begin() + got);
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  // A pseudo-terminal's master reads EIO once the program has closed the slave; a socket
  // reads end-of-file.
  end_ = LineEnd::Closed;
  return false;
}

bool Line::waitUntil(Clock::time_point deadline) {
  for (;;) {
    const auto left = deadline - Clock::now();
    const auto leftNs = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    const timespec timeout{static_cast<time_t>(leftNs > 0 ? leftNs / 1'000'000'000 : 0),
                           static_cast<long>(leftNs > 0 ? leftNs % 1'000'000'000 : 0)};
    // Unless the line is strictly paced, what arrives meanwhile is taken in, as a writer's
    // receiver would: a pseudo-terminal left full holds the program's next write until most
    // of it has been read, longer than the program waits.
    // Once the line has ended, what arrives is for the next connection.
    const bool takeIn =
        end_ == LineEnd::Open && pacing_ != LinePacing::Strict && pending_.size() < kPendingLimit;
    std::array<pollfd, 3> fds{{{stopFd_, POLLIN, 0},
                               {openings_ ? openings_->fd() : -1, POLLIN, 0},
                               {takeIn ? fd_ : -1, POLLIN, 0}}};
    const int ready = ::ppoll(fds.data(), fds.size(), &timeout, nullptr);
    if (fds[0].revents != 0) {
      end_ = LineEnd::Stopped;
      return false;
    }
    if (fds[1].revents != 0 && !noticeOpenings()) return false;
    if (fds[2].revents != 0 && !takeArrived()) return false;
    if (ready == 0 && Clock::now() >= deadline) return true;
  }
}

// False when the program has gone away: what is still to be sent has nobody to read it, and
// what it sent last belonged to an exchange that is over.
bool Line::noticeOpenings() {
  openings_->update();
  if (end_ != LineEnd::Open || !programLeft()) return true;
  end_ = LineEnd::Closed;
  return false;
}

bool Line::waitForLine(short events) {
  for (;;) {
    std::array<pollfd, 3> fds{
        {{stopFd_, POLLIN, 0}, {fd_, events, 0}, {openings_ ? openings_->fd() : -1, POLLIN, 0}}};
    if (::poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      end_ = LineEnd::Stopped;
      return false;
    }
    if (fds[0].revents != 0) {
      end_ = LineEnd::Stopped;
      return false;
    }
    if (fds[2].revents != 0 && !noticeOpenings()) return false;
    // A hang-up comes with POLLIN on some systems: the read or write then tells.
    if (fds[1].revents & (events | POLLHUP | POLLERR | POLLNVAL)) return true;
  }
}

}  // namespace romwriter::virtualwriter
