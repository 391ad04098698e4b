// The comm port on a Linux terminal: Linux offers no serial API of its own, so the Win32
// communications calls the component is built on are carried out with termios, termios2 (bit
// rates off the standard list), poll, epoll (line events) and the terminal ioctls here.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>

#include <optional>

#include "platform/cancellation_token.h"
#include "platform/unique_fd.h"
#include "serial/comm_port.h"
#include "serial/deadline.h"
#include "serial/linux_line_events.h"
#include "serial/port_name.h"
#include "serial/termios2_bit_rate.h"
#include "serial/termios_line_state.h"

namespace romwriter {
namespace {

enum class Readiness { Ready, TimedOut, Failed };

bool Cancelled(const CancellationToken* cancellation) {
  return cancellation != nullptr && cancellation->IsCancelled();
}

// A cancelled wait ends as a failed one: waiting again would end at once just the same.
Readiness WaitReady(int fd, short events, const Deadline& deadline,
                    const CancellationToken* cancellation) {
  for (;;) {
    if (Cancelled(cancellation)) return Readiness::Failed;
    std::array<pollfd, 2> entries{
        {{fd, events, 0}, {cancellation ? cancellation->Descriptor() : -1, POLLIN, 0}}};
    const int count = poll(entries.data(), entries.size(), deadline.PollTimeout());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return Readiness::Failed;
    if (count == 0) return Readiness::TimedOut;
    if (entries[1].revents != 0) continue;
    const pollfd& entry = entries[0];
    // A hung-up line (an unplugged adapter, a closed pseudo-terminal master) also reports
    // itself readable, yet every read gives 0 bytes: waiting on it would spin forever.
    if ((entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Readiness::Failed;
    if ((entry.revents & events) != 0) return Readiness::Ready;
    return Readiness::Failed;
  }
}

// The terminal settings a device had when it was opened. The same device may be the user's
// own terminal or a line another program set up, and must be left as it was found.
struct FoundSettings {
  termios settings{};
  std::optional<std::uint32_t> bitRate;  // termios2's, which covers rates off the standard list

  static std::optional<FoundSettings> Read(int fd) {
    FoundSettings found;
    if (tcgetattr(fd, &found.settings) != 0) return std::nullopt;
    found.bitRate = GetTermios2BitRate(fd);
    return found;
  }

  // What was not sent by the end of the operation is not sent at another rate.
  void Restore(int fd) const {
    tcflush(fd, TCOFLUSH);
    tcsetattr(fd, TCSANOW, &settings);
    if (bitRate && GetTermios2BitRate(fd) != bitRate) SetTermios2BitRate(fd, *bitRate);
  }
};

class LinuxCommPort final : public CommPort {
 public:
  LinuxCommPort(UniqueFd fd, std::unique_ptr<LinuxLineEvents> events,
                std::optional<FoundSettings> found, const CancellationToken* cancellation)
      : fd_(std::move(fd)),
        events_(std::move(events)),
        found_(std::move(found)),
        cancellation_(cancellation) {}
  ~LinuxCommPort() override { Close(); }

  // The terminal layer sizes its own input queue; the transmit queue size is kept as the
  // limit of how far a write may run ahead of the line (see WaitForOutputQueue).
  bool SetupQueues(std::int32_t, std::int32_t txQueue) override {
    txQueueLimit_ = std::max(txQueue, 0);
    return true;
  }

  LineState GetState() override {
    termios settings{};
    if (tcgetattr(fd_.get(), &settings) != 0) return Fail(kept_);
    LineState state = LineStateFromTermios(settings, kept_);
    state.BaudRate = GetTermios2BitRate(fd_.get()).value_or(kept_.BaudRate);
    return state;
  }

  bool SetState(const LineState& state) override {
    termios settings{};
    if (tcgetattr(fd_.get(), &settings) != 0) return Fail(false);
    if (!ApplyLineState(state, settings)) return Fail(false, EINVAL);
    if (tcsetattr(fd_.get(), TCSANOW, &settings) != 0) return Fail(false);
    if (!StandardSpeed(state.BaudRate) && !SetTermios2BitRate(fd_.get(), state.BaudRate)) {
      return Fail(false);
    }
    kept_ = state;
    return true;
  }

  CommTimeouts GetTimeouts() override { return timeouts_; }

  bool SetTimeouts(const CommTimeouts& timeouts) override {
    timeouts_ = timeouts;
    return true;
  }

  bool SetEventMask(std::uint32_t mask) override {
    events_->SetMask(mask);
    return true;
  }

  // Transfers run to completion on the caller's thread, so there is never one to abort.
  bool Purge(std::uint32_t flags) override {
    const bool output = (flags & PURGE_TXCLEAR) != 0;
    const bool input = (flags & PURGE_RXCLEAR) != 0;
    if (!output && !input) return true;
    const int queue = output && input ? TCIOFLUSH : output ? TCOFLUSH : TCIFLUSH;
    if (output) outputBound_ = 0;
    return tcflush(fd_.get(), queue) == 0 || Fail(false);
  }

  std::int32_t InputQueued() override {
    int queued = 0;
    if (ioctl(fd_.get(), FIONREAD, &queued) != 0) return Fail(-1);
    return queued;
  }

  bool Escape(EscapeCode code) override {
    const bool raise = code == EscapeCode::SETRTS || code == EscapeCode::SETDTR;
    const int line =
        code == EscapeCode::SETRTS || code == EscapeCode::CLRRTS ? TIOCM_RTS : TIOCM_DTR;
    return ioctl(fd_.get(), raise ? TIOCMBIS : TIOCMBIC, &line) == 0 || Fail(false);
  }

  bool WaitEvent(std::uint32_t& occurred) override { return events_->Wait(occurred); }

  std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds timeout) override {
    const Deadline deadline(timeout);
    std::size_t done = 0;
    while (done < buffer.size() && !Cancelled(cancellation_)) {
      const ssize_t count = ::read(fd_.get(), buffer.data() + done, buffer.size() - done);
      if (count > 0) {
        done += static_cast<std::size_t>(count);
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno != EAGAIN) return Fail(done);
      if (WaitReady(fd_.get(), POLLIN, ReadWaitEnd(deadline, done), cancellation_) !=
          Readiness::Ready) {
        return done;
      }
    }
    return done;
  }

  std::size_t Write(std::span<const std::uint8_t> buffer,
                    std::chrono::milliseconds timeout) override {
    const Deadline deadline(timeout);
    std::size_t done = 0;
    while (done < buffer.size() && !Cancelled(cancellation_)) {
      const ssize_t count = ::write(fd_.get(), buffer.data() + done, buffer.size() - done);
      if (count > 0) {
        done += static_cast<std::size_t>(count);
        outputBound_ += count;
        events_->NoteWrite();
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count < 0 && errno != EAGAIN) return Fail(done);
      if (WaitReady(fd_.get(), POLLOUT, deadline, cancellation_) != Readiness::Ready) break;
    }
    if (done == buffer.size() && !WaitForOutputQueue(deadline)) done = 0;
    // A write given up on must not go on trickling out after the caller was told it failed.
    if (done < buffer.size()) FlushOutput();
    return done;
  }

  InputWait WaitForInput(std::chrono::milliseconds timeout) override {
    switch (WaitReady(fd_.get(), POLLIN, Deadline(timeout), cancellation_)) {
      case Readiness::Ready:
        return InputWait::Arrived;
      case Readiness::TimedOut:
        return InputWait::TimedOut;
      case Readiness::Failed:
        break;
    }
    return InputWait::LineLost;
  }

  bool Close() override {
    if (!fd_) return false;
    // An exclusive mark outlives this descriptor on a pseudo-terminal whose master stays open,
    // and would keep every later open by a normal user out.
    ioctl(fd_.get(), TIOCNXCL);
    events_.reset();
    if (found_) found_->Restore(fd_.get());
    return fd_.Close() || Fail(false);
  }

  int LastError() const override { return lastError_.load(); }

 private:
  // Past the first byte, a gap longer than the read interval ends the read early.
  Deadline ReadWaitEnd(const Deadline& deadline, std::size_t done) const {
    if (done == 0 || timeouts_.ReadIntervalTimeout == 0) return deadline;
    return std::min(deadline, Deadline(std::chrono::milliseconds(timeouts_.ReadIntervalTimeout)));
  }

  // The kernel takes several KiB ahead of a UART, seconds at 9600 bit/s: the writer would
  // still be reading an upload's data when the checksum query's answer is due. A write
  // therefore completes only once at most the transmit queue size is left to go out, as a
  // Win32 write does. Pseudo-terminals report an empty queue and pass at once. The queue only
  // drains between two looks, so it is looked at (a trip into the system) only once the bytes
  // written since the last look could have filled it past the limit.
  bool WaitForOutputQueue(const Deadline& deadline) {
    if (outputBound_ <= txQueueLimit_) return true;
    for (;;) {
      int queued = 0;
      if (ioctl(fd_.get(), TIOCOUTQ, &queued) != 0) queued = 0;
      outputBound_ = queued;
      if (queued <= txQueueLimit_) return true;
      const int waitMs = std::clamp(ByteTimeMs(queued - txQueueLimit_), 1, 50);
      if (deadline.Expired() || Cancelled(cancellation_)) return false;
      pollfd cancelled{cancellation_ ? cancellation_->Descriptor() : -1, POLLIN, 0};
      poll(&cancelled, 1, std::min(waitMs, deadline.PollTimeout()));
    }
  }

  void FlushOutput() {
    tcflush(fd_.get(), TCOFLUSH);
    outputBound_ = 0;
  }

  int ByteTimeMs(int bytes) const {
    const std::int64_t bitsPerSecond = std::max<std::uint32_t>(kept_.BaudRate, 1);
    return static_cast<int>(std::int64_t{bytes} * 10 * 1000 / bitsPerSecond);
  }

  template <typename T>
  T Fail(T result, int error = errno) {
    lastError_ = error;
    return result;
  }

  UniqueFd fd_;
  std::unique_ptr<LinuxLineEvents> events_;
  std::optional<FoundSettings> found_;
  const CancellationToken* cancellation_;
  LineState kept_{.BaudRate = 9600, .Flags = 1};
  CommTimeouts timeouts_;
  int txQueueLimit_ = 0;
  // The most the transmit queue can hold: what it held at the last look, and all written since.
  std::int64_t outputBound_ = 0;
  // InputQueued also runs on the watcher's thread.
  std::atomic<int> lastError_{0};
};

class LinuxSystem final : public CommPortSystem {
 public:
  explicit LinuxSystem(const CancellationToken* cancellation) : cancellation_(cancellation) {}

  std::unique_ptr<CommPort> Open(const std::string& portname, int& error) override {
    UniqueFd fd(::open(DevicePath(portname).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    // flock keeps out every other opener, root included, for whom TIOCEXCL does not count.
    if (!fd || flock(fd.get(), LOCK_EX | LOCK_NB) != 0 || ioctl(fd.get(), TIOCEXCL) != 0) {
      error = errno;
      return nullptr;
    }
    auto events = LinuxLineEvents::Create(fd.get());
    if (!events) {
      error = errno;
      return nullptr;
    }
    error = 0;
    std::optional<FoundSettings> found = FoundSettings::Read(fd.get());
    return std::make_unique<LinuxCommPort>(std::move(fd), std::move(events), std::move(found),
                                           cancellation_);
  }

 private:
  const CancellationToken* cancellation_;
};

}  // namespace

std::shared_ptr<CommPortSystem> NativeCommPortSystem() {
  static const auto system = std::make_shared<LinuxSystem>(nullptr);
  return system;
}

std::shared_ptr<CommPortSystem> NativeCommPortSystem(const CancellationToken& cancellation) {
  return std::make_shared<LinuxSystem>(&cancellation);
}

}  // namespace romwriter
