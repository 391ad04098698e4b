#pragma once

#include <atomic>

#ifdef _WIN32
#include <memory>
#else
#include "platform/unique_fd.h"
#endif

namespace romwriter {

// A request to stop, made once from anywhere, a signal handler included, and seen by every
// wait that watches it: its wait object (a descriptor on Linux, an event on Windows) turns
// signalled and stays so, so a wait that includes it ends at once, however long its time-out.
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
#ifdef _WIN32
  // A manual-reset event set once cancelled, for WaitForMultipleObjects (a HANDLE); nullptr
  // when the system gave none (IsCancelled still tells).
  void* Event() const noexcept { return event_.get(); }
#else
  // Readable once cancelled, for poll; -1 when the system gave no descriptor, which poll skips
  // (IsCancelled still tells).
  int Descriptor() const noexcept { return event_.get(); }
#endif

 private:
  static_assert(std::atomic<int>::is_always_lock_free, "Cancel runs in signal handlers");
  std::atomic<int> reason_{0};
#ifdef _WIN32
  // The event as a plain pointer, so that this header needs no windows.h.
  struct CloseEvent {
    void operator()(void* event) const noexcept;
  };
  std::unique_ptr<void, CloseEvent> event_;
#else
  UniqueFd event_;
#endif
};

}  // namespace romwriter
