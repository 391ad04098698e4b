#include "virtualwriter/virtual_writer.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/unique_fd.h"
#include "virtualwriter/chip_file.h"
#include "virtualwriter/line.h"
#include "virtualwriter/port_openings.h"
#include "virtualwriter/pseudo_terminal.h"
#include "virtualwriter/session.h"
#include "virtualwriter/writer_state.h"

namespace romwriter {

using virtualwriter::Line;
using virtualwriter::LineEnd;
using virtualwriter::WriterContents;

struct VirtualWriter::Impl {
  VirtualWriterOptions options;
  UniqueFd line;   // the pseudo-terminal's master, or the descriptor given
  UniqueFd slave;  // held open for the pseudo-terminal's whole life
  std::string slavePath;
  std::optional<virtualwriter::PortOpenings> openings;  // the program's, on the slave
  UniqueFd stopEvent;
  virtualwriter::WriterState state;

  explicit Impl(const VirtualWriterOptions& opts) : options(opts), state(opts.keepTrace) {}
  std::atomic<bool> hungUp{false};
  std::mutex threadMutex;
  std::thread thread;

  // Readies everything but the line itself: the stop event and the chip from its file.
  static std::unique_ptr<Impl> Create(const VirtualWriterOptions& options, std::string& error);
  // Returns the bytes that may be the next program's.
  std::vector<std::uint8_t> freeLine(Line& ended);
};

namespace {

// A line whose far side has gone away gives no event when it comes back, so the writer
// looks again after this long. A program that leaves a pseudo-terminal is told by its
// openings, and the next one is served at once.
constexpr std::chrono::milliseconds kReopenPoll{20};

void CopyOrErase(std::span<const std::uint8_t> from, std::span<std::uint8_t> to) {
  std::fill(to.begin(), to.end(), 0xFF);
  std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

std::string SystemError(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// Reads what waits on the line into `into`, without waiting.
void ReadWaiting(const UniqueFd& line, std::vector<std::uint8_t>& into) {
  std::array<std::uint8_t, 4096> chunk;
  for (;;) {
    const ssize_t got = ::read(line.get(), chunk.data(), chunk.size());
    if (got > 0) {
      into.insert(into.end(), chunk.begin(), chunk.begin() + got);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// Bytes sent before a hang-up were on the wire and a real port would have received them,
// but a pseudo-terminal that hangs up discards whatever its slave has not read yet. So the
// line drops only once the program has taken them, or after a bound if it never does.
bool AwaitSlaveDrained(const UniqueFd& slave, Line& line) {
  // Written bytes reach the slave's queue a moment later, so an empty queue counts only once
  // it has stayed empty for a while.
  constexpr auto kDrainBound = std::chrono::seconds(2);
  constexpr auto kDrainPoll = std::chrono::milliseconds(1);
  constexpr int kEmptyPollsNeeded = 10;
  if (!slave) return true;
  int emptyPolls = 0;
  for (auto waited = std::chrono::milliseconds(0); waited < kDrainBound; waited += kDrainPoll) {
    int unread = 0;
    if (::ioctl(slave.get(), FIONREAD, &unread) != 0) return true;
    emptyPolls = unread == 0 ? emptyPolls + 1 : 0;
    if (emptyPolls == kEmptyPollsNeeded) return true;
    if (!line.pause(kDrainPoll)) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<VirtualWriter::Impl> VirtualWriter::Impl::Create(
    const VirtualWriterOptions& options, std::string& error) {
  auto impl = std::make_unique<Impl>(options);
  impl->stopEvent = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!impl->stopEvent) {
    error = SystemError("cannot create the writer's stop event");
    return nullptr;
  }
  const bool loaded = impl->state.withContents([&](WriterContents& c) {
    return impl->options.chipFile.empty() ||
           virtualwriter::LoadChipFile(impl->options.chipFile, c.chip, error);
  });
  return loaded ? std::move(impl) : nullptr;
}

VirtualWriter::VirtualWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

VirtualWriter::~VirtualWriter() { stop(); }

VirtualWriter::Created VirtualWriter::OnPseudoTerminal(VirtualWriterOptions options) {
  std::string error;
  std::optional<virtualwriter::PseudoTerminal> terminal = virtualwriter::OpenPseudoTerminal(error);
  if (!terminal) return {nullptr, error};
  std::unique_ptr<Impl> impl = Impl::Create(options, error);
  if (!impl) return {nullptr, error};
  impl->line = std::move(terminal->master);
  impl->slave = std::move(terminal->slave);
  impl->slavePath = std::move(terminal->slavePath);
  impl->openings = virtualwriter::PortOpenings::Watch(impl->slavePath);
  return {std::unique_ptr<VirtualWriter>(new VirtualWriter(std::move(impl))), {}};
}

VirtualWriter::Created VirtualWriter::OnFd(int fd, VirtualWriterOptions options) {
  UniqueFd line(fd);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
    return {nullptr, SystemError("cannot use the writer's line")};
  }
  std::string error;
  std::unique_ptr<Impl> impl = Impl::Create(options, error);
  if (!impl) return {nullptr, error};
  impl->line = std::move(line);
  return {std::unique_ptr<VirtualWriter>(new VirtualWriter(std::move(impl))), {}};
}

const std::string& VirtualWriter::slavePath() const { return impl_->slavePath; }

void VirtualWriter::start() {
  std::lock_guard lock(impl_->threadMutex);
  if (impl_->thread.joinable()) return;
  impl_->thread = std::thread([this] { serve(); });
}

void VirtualWriter::stop() {
  std::lock_guard lock(impl_->threadMutex);
  if (!impl_->thread.joinable()) return;
  requestStop();
  impl_->thread.join();
  // Rearms the event so that the writer can be started again.
  std::uint64_t count = 0;
  while (::read(impl_->stopEvent.get(), &count, sizeof count) < 0 && errno == EINTR) {
  }
}

// The program closed the port, perhaps killed with no chance to tidy up. What it left unread
// is nobody's, and so are the bytes it sent last, and the exclusive mode it may have set, which
// would outlive it since the writer holds the device open: the next program would find the port
// busy. The next program may have opened the port already and sent its query, so the line is
// read out first and the openings looked at after: a program writes only once its opening has
// been told, so what was read before a look that finds nobody holding the port is all the last
// program's. Found held, the port is the next program's, and so is everything read.
std::vector<std::uint8_t> VirtualWriter::Impl::freeLine(Line& ended) {
  std::vector<std::uint8_t> left = ended.takeUnclaimed();
  if (slave) {
    // Nothing has been sent to the next program yet: whatever waits there is the last one's.
    ::tcflush(slave.get(), TCIFLUSH);
    ReadWaiting(line, left);
    if (openings) openings->update();
    if (!openings || !openings->held()) {
      ::ioctl(slave.get(), TIOCNXCL);
      left.clear();
    }
  }
  state.recordLineFreed();
  return left;
}

void VirtualWriter::serve() {
  Impl& impl = *impl_;
  // Counted across lines, so that a program that comes and goes between two is not missed.
  std::uint64_t departuresSeen = 0;
  std::vector<std::uint8_t> waiting;
  while (!impl.hungUp) {
    Line line(impl.line.get(), impl.stopEvent.get(), impl.state, impl.options.pacing,
              impl.openings ? &*impl.openings : nullptr, departuresSeen, std::move(waiting));
    virtualwriter::Session(line, impl.state, impl.options).run();
    switch (line.end()) {
      case LineEnd::Left:
        waiting = impl.freeLine(line);
        departuresSeen = impl.openings->departures();
        break;
      case LineEnd::Closed:
        waiting = impl.freeLine(line);
        departuresSeen = impl.openings ? impl.openings->departures() : 0;
        if (!line.pause(kReopenPoll)) return;
        break;
      case LineEnd::HungUp:
        if (!AwaitSlaveDrained(impl.slave, line)) return;
        // Marked first, so that whoever sees the line drop also sees hungUp().
        impl.hungUp = true;
        impl.line.Close();
        impl.slave.Close();
        return;
      case LineEnd::Open:
      case LineEnd::Stopped:
        return;
    }
  }
}

void VirtualWriter::requestStop() {
  const int savedErrno = errno;  // a signal handler must leave errno as it found it
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(impl_->stopEvent.get(), &one, sizeof one);
  errno = savedErrno;
}

bool VirtualWriter::hungUp() const { return impl_->hungUp; }

void VirtualWriter::setChip(std::span<const std::uint8_t> bytes) {
  impl_->state.withContents([&](WriterContents& c) { CopyOrErase(bytes, c.chip); });
}

void VirtualWriter::fillChip(std::uint8_t value) {
  impl_->state.withContents([&](WriterContents& c) { c.chip.fill(value); });
}

std::vector<std::uint8_t> VirtualWriter::chip() const {
  return impl_->state.withContents([](const WriterContents& c) {
    return std::vector<std::uint8_t>(c.chip.begin(), c.chip.end());
  });
}

bool VirtualWriter::saveChipFile(std::string* error) const {
  if (impl_->options.chipFile.empty()) return true;
  std::string why;
  const bool saved = virtualwriter::SaveChipFile(impl_->options.chipFile, chip(), why);
  if (!saved && error) *error = why;
  return saved;
}

void VirtualWriter::setMemory(std::span<const std::uint8_t> bytes) {
  impl_->state.withContents([&](WriterContents& c) { CopyOrErase(bytes, c.memory); });
}

void VirtualWriter::fillMemory(std::uint8_t value) {
  impl_->state.withContents([&](WriterContents& c) { c.memory.fill(value); });
}

std::vector<std::uint8_t> VirtualWriter::memory() const {
  return impl_->state.withContents([](const WriterContents& c) {
    return std::vector<std::uint8_t>(c.memory.begin(), c.memory.end());
  });
}

void VirtualWriter::setFaults(const WriterFaults& faults) { impl_->state.setFaults(faults); }

WriterFaults VirtualWriter::faults() const { return impl_->state.faults(); }

void VirtualWriter::holdWriteStatus(bool held) { impl_->state.holdWriteStatus(held); }

std::vector<TraceEntry> VirtualWriter::trace() const { return impl_->state.trace(); }

std::vector<std::uint8_t> VirtualWriter::received() const {
  return TraceBytes(trace(), TraceDirection::Received);
}

std::vector<std::uint8_t> VirtualWriter::sent() const {
  return TraceBytes(trace(), TraceDirection::Sent);
}

void VirtualWriter::clearTrace() { impl_->state.clearTrace(); }

bool VirtualWriter::waitForBytes(TraceDirection direction, std::size_t count,
                                 std::chrono::milliseconds timeout) const {
  return impl_->state.waitForBytes(direction, count, timeout);
}

bool VirtualWriter::waitForTrace(const std::function<bool(std::span<const TraceEntry>)>& done,
                                 std::chrono::milliseconds timeout) const {
  return impl_->state.waitForTrace(done, timeout);
}

std::vector<HeaderFields> VirtualWriter::headers() const { return impl_->state.headers(); }

std::size_t VirtualWriter::completedCommands() const { return impl_->state.completedCommands(); }

bool VirtualWriter::waitForLinesFreed(std::size_t count, std::chrono::milliseconds timeout) const {
  return impl_->state.waitForLinesFreed(count, timeout);
}

bool VirtualWriter::waitForCompletedCommands(std::size_t count,
                                             std::chrono::milliseconds timeout) const {
  return impl_->state.waitForCompletedCommands(count, timeout);
}

}  // namespace romwriter
