#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/unique_fd.h"

namespace romwriter {

// Line-event waits on a Linux terminal. Received characters wake the wait through epoll in
// edge-triggered mode, so bytes the owner leaves unread do not wake it again; modem lines,
// breaks, line errors and the transmit queue have no descriptor to wait on and are sampled.
class LinuxLineEvents {
 public:
  // Nothing when the system refuses the descriptors the waits need (errno tells why).
  static std::unique_ptr<LinuxLineEvents> Create(int port);

  void SetMask(std::uint32_t mask);
  // Blocks until an event of the mask occurs (true, with its bits) or SetMask is called
  // (true, with no bits). False at once while the mask is 0, and when the wait fails.
  bool Wait(std::uint32_t& occurred);
  // A write has handed bytes to the driver: the next empty transmit queue is an event.
  void NoteWrite() { writes_.fetch_add(1, std::memory_order_relaxed); }

 private:
  struct LineCounts {
    int modemLines = 0;
    std::uint64_t breaks = 0;
    std::uint64_t errors = 0;
  };

  LinuxLineEvents(int port, UniqueFd epoll, UniqueFd wake);
  std::optional<LineCounts> SampleLines() const;
  std::uint32_t SampledEvents(std::uint32_t mask);
  bool TransmitQueueEmpty() const;

  int port_;
  UniqueFd epoll_;
  UniqueFd wake_;
  std::atomic<std::uint32_t> mask_{0};
  std::atomic<std::uint64_t> writes_{0};
  // Touched by the waiting thread only.
  bool linesSampled_ = false;
  std::optional<LineCounts> lastLines_;
  std::uint64_t writesSeen_ = 0;
};

}  // namespace romwriter
