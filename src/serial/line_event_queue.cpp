#include "serial/line_event_queue.h"

#include <utility>

namespace romwriter {

void LineEventQueue::Post(const Rs232cMessage& message) {
  {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  posted_.notify_all();
}

void LineEventQueue::Drain() {
  std::deque<Rs232cMessage> taken;
  {
    std::lock_guard lock(mutex_);
    taken.swap(messages_);
  }
  // Delivered unlocked: a handler may run for a while, and the watcher must not wait on it.
  for (const Rs232cMessage& message : taken) Deliver(message);
}

bool LineEventQueue::WaitForMessage(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return posted_.wait_for(lock, timeout, [this] { return !messages_.empty(); });
}

}  // namespace romwriter
