/*
 * Waits for serial line events on a Linux terminal by combining epoll with periodic sampling of
 * the line state. Create registers the port edge-triggered and an eventfd that SetMask writes, so
 * a mask change from another thread wakes a blocked Wait. Each round of Wait turns a readable port
 * into EV_RXCHAR and merges in what SampledEvents finds by comparing the newest modem-line and
 * counter sample with the previous one. mask_ and writes_ are shared between threads; the
 * remaining state belongs to the waiting thread.
 */
#include "serial/linux_line_events.h"

#include <linux/serial.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <chrono>

#include "serial/comm_port.h"

namespace romwriter {
namespace {

// Any of these in the mask switches Wait from an unbounded wait to the sampling period.
constexpr std::uint32_t kSampledEvents =
    EV_CTS | EV_DSR | EV_RLSD | EV_RING | EV_BREAK | EV_ERR | EV_TXEMPTY;
// The drivers that could wake us on modem-line changes (TIOCMIWAIT) cannot be interrupted,
// so those lines are sampled on a short period instead.
constexpr int kSamplePeriodMs = 10;

// Stored in the epoll data so Wait can tell which descriptor woke it.
constexpr std::uint64_t kPortTag = 0;
constexpr std::uint64_t kWakeTag = 1;

bool AddToEpoll(int epoll, int fd, std::uint32_t events, std::uint64_t tag) {
  epoll_event event{};
  event.events = events;
  event.data.u64 = tag;
  return epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event) == 0;
}

// CTS, DSR and CD report any toggle, RI only its rising edge: before 0 and now TIOCM_RI gives
// EV_RING, the reverse gives nothing.
std::uint32_t ChangedLines(int before, int now) {
  std::uint32_t events = 0;
  const int changed = before ^ now;
  if ((changed & TIOCM_CTS) != 0) events |= EV_CTS;
  if ((changed & TIOCM_DSR) != 0) events |= EV_DSR;
  if ((changed & TIOCM_CD) != 0) events |= EV_RLSD;
  if ((changed & now & TIOCM_RI) != 0) events |= EV_RING;
  return events;
}

}  // namespace

std::unique_ptr<LinuxLineEvents> LinuxLineEvents::Create(int port) {
  UniqueFd epoll(epoll_create1(EPOLL_CLOEXEC));
  if (!epoll) return nullptr;
  UniqueFd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!wake) return nullptr;
  // The eventfd is level-triggered; Wait reads it each time it fires, which resets it.
  if (!AddToEpoll(epoll.get(), port, EPOLLIN | EPOLLET, kPortTag) ||
      !AddToEpoll(epoll.get(), wake.get(), EPOLLIN, kWakeTag)) {
    return nullptr;
  }
  return std::unique_ptr<LinuxLineEvents>(
      new LinuxLineEvents(port, std::move(epoll), std::move(wake)));
}

LinuxLineEvents::LinuxLineEvents(int port, UniqueFd epoll, UniqueFd wake)
    : port_(port), epoll_(std::move(epoll)), wake_(std::move(wake)) {}

void LinuxLineEvents::SetMask(std::uint32_t mask) {
  // Stored before the eventfd is written, so the woken Wait reloads the new mask.
  mask_.store(mask);
  const std::uint64_t one = 1;
  // The counter only has to become readable; a full counter already is.
  [[maybe_unused]] const auto written = ::write(wake_.get(), &one, sizeof one);
}

bool LinuxLineEvents::Wait(std::uint32_t& occurred) {
  occurred = 0;
  if (mask_.load() == 0) return false;
  // The first sample is only a baseline, so lines already set before the first Wait are not
  // reported as changes.
  if (!linesSampled_) {
    lastLines_ = SampleLines();
    linesSampled_ = true;
  }
  for (;;) {
    const std::uint32_t mask = mask_.load();
    epoll_event events[2];
    const int count =
        epoll_wait(epoll_.get(), events, 2, (mask & kSampledEvents) != 0 ? kSamplePeriodMs : -1);
    if (count < 0) {
      // A signal interrupts the wait without ending it.
      if (errno == EINTR) continue;
      return false;
    }
    bool maskChanged = false;
    for (int i = 0; i < count; ++i) {
      if (events[i].data.u64 == kWakeTag) {
        std::uint64_t value = 0;
        [[maybe_unused]] const auto drained = ::read(wake_.get(), &value, sizeof value);
        maskChanged = true;
      } else {
        occurred |= EV_RXCHAR;
      }
    }
    // Filtered against a fresh load, so bits a concurrent SetMask just removed are dropped.
    occurred = (occurred | SampledEvents(mask)) & mask_.load();
    // A round with nothing matching and no mask change keeps waiting, so quiet lines cost one
    // sample every 10 ms.
    if (occurred != 0 || maskChanged) return true;
  }
}

std::optional<LinuxLineEvents::LineCounts> LinuxLineEvents::SampleLines() const {
  LineCounts counts;
  // A failed TIOCMGET empties the whole sample.
  if (ioctl(port_, TIOCMGET, &counts.modemLines) != 0) return std::nullopt;
  serial_icounter_struct icount{};
  // Without TIOCGICOUNT support breaks and errors stay 0, so EV_BREAK and EV_ERR never fire while
  // modem-line events still do.
  if (ioctl(port_, TIOCGICOUNT, &icount) == 0) {
    counts.breaks = static_cast<std::uint64_t>(icount.brk);
    counts.errors = static_cast<std::uint64_t>(icount.frame) + icount.overrun + icount.parity +
                    icount.buf_overrun;
  }
  return counts;
}

std::uint32_t LinuxLineEvents::SampledEvents(std::uint32_t mask) {
  if ((mask & kSampledEvents) == 0) return 0;
  std::uint32_t events = 0;
  const auto lines = SampleLines();
  // After a failed sample the next good one only becomes the new baseline.
  if (lines && lastLines_) {
    events |= ChangedLines(lastLines_->modemLines, lines->modemLines);
    if (lines->breaks != lastLines_->breaks) events |= EV_BREAK;
    if (lines->errors != lastLines_->errors) events |= EV_ERR;
  }
  lastLines_ = lines;
  const std::uint64_t writes = writes_.load(std::memory_order_relaxed);
  // writesSeen_ advances only once the queue is seen empty, so a write still queued is checked
  // every period, and several writes before it drains yield one EV_TXEMPTY.
  if (writes != writesSeen_ && TransmitQueueEmpty()) {
    writesSeen_ = writes;
    events |= EV_TXEMPTY;
  }
  return events & mask;
}

bool LinuxLineEvents::TransmitQueueEmpty() const {
  int queued = 0;
  // A failing ioctl counts as not empty.
  return ioctl(port_, TIOCOUTQ, &queued) == 0 && queued == 0;
}

}  // namespace romwriter
