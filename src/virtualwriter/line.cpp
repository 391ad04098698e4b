#include "virtualwriter/line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "virtualwriter/virtual_writer.h"

namespace romwriter::virtualwriter {

Line::Line(int fd, int stopFd, WriterState& state, LinePacing pacing, PortOpenings* openings,
           std::uint64_t departuresSeen, std::vector<std::uint8_t> waiting)
    : fd_(fd),
      stopFd_(stopFd),
      state_(state),
      pacing_(pacing),
      openings_(openings),
      departuresSeen_(departuresSeen),
      now_(Clock::now()) {
  if (openings_) openings_->update();
  keepArrived(waiting, now_);
}

std::optional<std::uint8_t> Line::receive() {
  if (!mayCarryMore()) return std::nullopt;
  if (pending_.empty() && !waitUntil(Clock::time_point::max(), Until::ByteArrived)) {
    return std::nullopt;
  }
  Clock::time_point at = arrivals_.front().at;
  if (pacing_ == LinePacing::Strict) {
    received_ = nextByteTime(received_, at);
    at = received_;
    if (!waitUntil(at, Until::Deadline)) return std::nullopt;
  }
  now_ = std::max(now_, at);
  const std::uint8_t byte = pending_.front();
  pending_.pop_front();
  if (--arrivals_.front().bytes == 0) arrivals_.pop_front();
  state_.record(TraceDirection::Received, byte);
  return byte;
}

// When a byte has crossed the line: a byte's time after the byte before it, or after it was
// ready when the line was idle. Bytes that arrived while the writer was sending are caught up
// on: the line runs both ways at once.
Line::Clock::time_point Line::nextByteTime(Clock::time_point previous, Clock::time_point ready) {
  return std::max(previous, ready) + kByteTimeAt9600;
}

bool Line::send(std::span<const std::uint8_t> bytes) {
  if (!mayCarryMore()) return false;
  for (std::uint8_t byte : bytes) queue(byte);
  return outgoing_.empty() || waitUntil(outgoing_.back().due, Until::AllSent);
}

bool Line::sendAlongside(std::uint8_t byte) {
  if (!mayCarryMore()) return false;
  queue(byte);
  return putDueBytes();
}

bool Line::work(std::chrono::microseconds duration) {
  const Clock::time_point done = now_ + duration;
  if (!waitUntil(done, Until::Deadline)) return false;
  now_ = done;
  return true;
}

bool Line::pause(std::chrono::microseconds duration) {
  return waitUntil(Clock::now() + duration, Until::Deadline);
}

std::vector<std::uint8_t> Line::takeUnclaimed() { return std::exchange(unclaimed_, {}); }

bool Line::mayCarryMore() {
  if (end_ == LineEnd::Open && !state_.lineMayCarryMore()) end_ = LineEnd::HungUp;
  if (end_ == LineEnd::Open && programLeft()) end_ = LineEnd::Left;
  return end_ == LineEnd::Open;
}

// Looks only at what the waits have taken in, so that a byte costs no extra system call.
bool Line::programLeft() { return openings_ && openings_->departures() != departuresSeen_; }

// A byte goes onto the line once the writer has it ready and the byte before it has gone; it
// reaches the program when it has crossed.
void Line::queue(std::uint8_t byte) {
  Clock::time_point due = Clock::time_point::min();
  if (pacing_ != LinePacing::None) {
    lineFreeAt_ = nextByteTime(lineFreeAt_, now_);
    due = lineFreeAt_;
  }
  outgoing_.push_back({byte, due, false});
}

// Puts on the line every byte whose time has come, as far as the line takes them; false once
// the line has ended under them.
bool Line::putDueBytes() {
  const Clock::time_point now = Clock::now();
  while (!outgoing_.empty() && outgoing_.front().due <= now) {
    if (!mayCarryMore()) return false;
    Outgoing& next = outgoing_.front();
    // Traced before it goes, so that any byte the program has read is already in the trace.
    if (!next.traced) {
      state_.record(TraceDirection::Sent, next.byte);
      next.traced = true;
    }
    const ssize_t written = ::write(fd_, &next.byte, 1);
    if (written == 1) {
      outgoing_.pop_front();
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    // A full line: the waits watch for room.
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    end_ = LineEnd::Closed;
    return false;
  }
  return true;
}

// Moves what has arrived into the writer's own queue; false once the line has ended.
bool Line::takeArrived() {
  std::array<std::uint8_t, 4096> chunk;
  const std::size_t room = kPendingLimit - pending_.size();
  const ssize_t got = ::read(fd_, chunk.data(), std::min(chunk.size(), room));
  if (got > 0) {
    const Clock::time_point at = Clock::now();
    const std::span<const std::uint8_t> bytes(chunk.data(), static_cast<std::size_t>(got));
    // Bytes read before a look at the openings that finds the program still there are the
    // program's: another program can write only once its opening has been told. Bytes read
    // after it left may already be the next one's.
    if (openings_ && !noticeOpenings()) {
      unclaimed_.insert(unclaimed_.end(), bytes.begin(), bytes.end());
      return false;
    }
    keepArrived(bytes, at);
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  // A pseudo-terminal's master reads EIO once every slave is closed; a socket reads
  // end-of-file.
  end_ = LineEnd::Closed;
  return false;
}

void Line::keepArrived(std::span<const std::uint8_t> bytes, Clock::time_point at) {
  if (bytes.empty()) return;
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  arrivals_.push_back({bytes.size(), at});
}

// Waits until the deadline; with AllSent, until every byte on its way has gone too; with
// ByteArrived, until a byte has come. Meanwhile it takes in what arrives, as a writer's
// receiver would (a pseudo-terminal left full holds the program's next write until most of
// it has been read, longer than the program waits), puts each byte on the line at its time,
// and notices a stop and the program's going. False once the line has ended.
bool Line::waitUntil(Clock::time_point deadline, Until until) {
  for (;;) {
    const bool open = end_ == LineEnd::Open;
    if (open && !putDueBytes()) return false;
    const Clock::time_point now = Clock::now();
    const bool sending = open && !outgoing_.empty();
    // Due, yet the line would not take it: only room on the line moves it.
    const bool blocked = sending && outgoing_.front().due <= now;
    switch (until) {
      case Until::Deadline:
        if (now >= deadline) return true;
        break;
      case Until::AllSent:
        if (now >= deadline && !sending) return true;
        break;
      case Until::ByteArrived:
        if (!pending_.empty()) return true;
        break;
    }
    Clock::time_point wake = deadline;
    if (sending && !blocked) wake = std::min(wake, outgoing_.front().due);
    timespec left{};
    const timespec* timeout = nullptr;
    if (wake != Clock::time_point::max() && !(blocked && wake <= now)) {
      const auto ns = std::max<std::int64_t>(
          0, std::chrono::duration_cast<std::chrono::nanoseconds>(wake - now).count());
      left = {static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
      timeout = &left;
    }
    // Once the line has ended, what arrives is for the next connection.
    const bool takeIn = open && pending_.size() < kPendingLimit;
    const short lineEvents = static_cast<short>((takeIn ? POLLIN : 0) | (blocked ? POLLOUT : 0));
    std::array<pollfd, 3> fds{{{stopFd_, POLLIN, 0},
                               {openings_ ? openings_->fd() : -1, POLLIN, 0},
                               {lineEvents != 0 ? fd_ : -1, lineEvents, 0}}};
    if (::ppoll(fds.data(), fds.size(), timeout, nullptr) < 0) {
      if (errno == EINTR) continue;
      end_ = LineEnd::Stopped;
      return false;
    }
    if (fds[0].revents != 0) {
      end_ = LineEnd::Stopped;
      return false;
    }
    if (fds[1].revents != 0 && !noticeOpenings()) return false;
    // A hang-up comes with POLLIN on some systems: the read tells.
    if (takeIn && (fds[2].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0 &&
        !takeArrived()) {
      return false;
    }
  }
}

// False when the program has gone away: what is still to be sent has nobody to read it, and
// what it sent last belonged to an exchange that is over.
bool Line::noticeOpenings() {
  openings_->update();
  if (end_ != LineEnd::Open || !programLeft()) return true;
  end_ = LineEnd::Left;
  return false;
}

}  // namespace romwriter::virtualwriter
