#pragma once

#include <chrono>
#include <thread>

#include "serial/deadline.h"
#include "serial/line_event_queue.h"
#include "serial/rs232c.h"

namespace romwriter::testing {

inline constexpr std::chrono::milliseconds kWaitLimit{2000};

// Polls `condition`, which nothing announces, until it holds or `timeout` passes.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout = kWaitLimit) {
  const Deadline deadline(timeout);
  for (;;) {
    if (condition()) return true;
    if (deadline.Expired()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Delivers `port`'s line events on this thread as they are posted, until `condition` holds or
// `timeout` passes. The port must use its own LineEventQueue.
template <typename Condition>
bool DeliverUntil(Trs232c& port, Condition condition,
                  std::chrono::milliseconds timeout = kWaitLimit) {
  auto& events = dynamic_cast<LineEventQueue&>(port.LineEvents());
  const Deadline deadline(timeout);
  for (;;) {
    events.Drain();
    if (condition()) return true;
    if (deadline.Expired()) return false;
    events.WaitForMessage(deadline.Remaining());
  }
}

}  // namespace romwriter::testing
