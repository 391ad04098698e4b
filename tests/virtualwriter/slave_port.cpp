/*
 * Gives tests the program's end of the line as a nonblocking descriptor. open() sets raw mode and
 * drops pending input, while openAndWrite() does neither. write() and read() loop over partial
 * transfers, waiting with poll when the line is not ready, and waitForHangUp() drains input until
 * the far end closes.
 */
#include "slave_port.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace romwriter::testing {

using Clock = std::chrono::steady_clock;

SlavePort::~SlavePort() { close(); }

bool SlavePort::open(const std::string& path) {
  // Reopening closes the old descriptor first, so one port object holds at most one.
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) return false;
  termios raw{};
  // On a failure here the descriptor stays open, and close() or the destructor releases it.
  if (::tcgetattr(fd_, &raw) != 0) return false;
  cfmakeraw(&raw);
  // Whatever a program before this one left unread is not for it, as the program's own
  // opening purges it too.
  return ::tcsetattr(fd_, TCSANOW, &raw) == 0 && ::tcflush(fd_, TCIFLUSH) == 0;
}

bool SlavePort::openAndWrite(const std::string& path, std::span<const std::uint8_t> bytes) {
  close();
  fd_ = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return fd_ >= 0 && write(bytes);
}

void SlavePort::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool SlavePort::write(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
      continue;
    }
    // A would-block or interrupted write waits up to two seconds for room; any other error, or
    // that wait running out, gives up.
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd out{fd_, POLLOUT, 0};
    if (::poll(&out, 1, 2000) <= 0) return false;
  }
  return true;
}

std::vector<std::uint8_t> SlavePort::read(std::size_t count, std::chrono::milliseconds timeout) {
  std::vector<std::uint8_t> bytes;
  const auto deadline = Clock::now() + timeout;
  while (bytes.size() < count) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd in{fd_, POLLIN, 0};
    // The extra millisecond keeps a truncated remainder from ending the wait early; a timeout or a
    // poll error ends the read with whatever has arrived.
    if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count()) + 1) <= 0) break;
    std::uint8_t buffer[512];
    // No more than the missing bytes are read, so bytes meant for a later read stay on the line.
    const std::size_t wanted = std::min(sizeof buffer, count - bytes.size());
    const ssize_t got = ::read(fd_, buffer, wanted);
    if (got > 0) {
      bytes.insert(bytes.end(), buffer, buffer + got);
    } else if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
      break;
    }
  }
  return bytes;
}

bool SlavePort::waitForHangUp(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd in{fd_, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&in, 1, static_cast<int>(left.count()) + 1) <= 0) return false;
    if (in.revents & POLLHUP) return true;
    std::uint8_t discarded[64];
    // Arriving bytes are thrown away so that poll keeps waiting for the hang-up; a read error
    // other than EAGAIN also counts as the far end gone.
    if (::read(fd_, discarded, sizeof discarded) < 0 && errno != EAGAIN) return true;
  }
}

}  // namespace romwriter::testing
