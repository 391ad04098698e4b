#pragma once

#include <atomic>

#include "platform/unique_fd.h"

namespace romwriter {

// A request to stop, made once from anywhere, a signal handler included, and seen by every
// wait that watches it: its descriptor turns readable and stays so, so a poll that includes it
// ends at once, however long its time-out.
class CancellationToken {
 public:
  CancellationToken();
  CancellationToken(const CancellationToken&) = delete;
  CancellationToken& operator=(const CancellationToken&) = delete;

  // Async-signal-safe; the first reason given is kept. `reason` must not be 0.
  void Cancel(int reason) noexcept;
  bool IsCancelled() const noexcept { return reason_.load() != 0; }
  // What Cancel was given (the command-line tool gives the signal's number); 0 until then.
  int Reason() const noexcept { return reason_.load(); }
  // Readable once cancelled, for poll; -1 when the system gave no descriptor, which poll skips
  // (IsCancelled still tells).
  int Descriptor() const noexcept { return event_.get(); }

 private:
  static_assert(std::atomic<int>::is_always_lock_free, "Cancel runs in signal handlers");
  std::atomic<int> reason_{0};
  UniqueFd event_;
};

}  // namespace romwriter
