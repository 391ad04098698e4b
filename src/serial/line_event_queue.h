#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "serial/line_event_dispatcher.h"

namespace romwriter {

// The dispatcher of a program without an event loop of its own (the command-line tool, the
// benchmarks, the tests): messages wait here until the owner calls Drain.
class LineEventQueue final : public LineEventDispatcher {
 public:
  void Post(const Rs232cMessage& message) override;
  void Drain() override;
  // Blocks until a message is queued or `timeout` passes; true when one is queued.
  bool WaitForMessage(std::chrono::milliseconds timeout);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Rs232cMessage> messages_;
};

}  // namespace romwriter
