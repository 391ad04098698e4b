#pragma once

#include <functional>
#include <utility>

#include "serial/rs232c_messages.h"

namespace romwriter {

// Carries the line-event watcher's messages to the thread that created the component, as a
// hidden window does on Windows: the watcher posts, the owner's thread drains, and only there
// are the messages delivered. The component owns its dispatcher, so messages still queued
// when it is destroyed go with it.
class LineEventDispatcher {
 public:
  using Receiver = std::function<void(const Rs232cMessage& message)>;

  virtual ~LineEventDispatcher() = default;

  // Any thread: queues `message` for the owner's thread.
  virtual void Post(const Rs232cMessage& message) = 0;
  // The owner's thread: delivers every message queued so far, in the order posted.
  virtual void Drain() = 0;

  // Set once by the component before its watcher can post.
  void Connect(Receiver receiver) { receiver_ = std::move(receiver); }

 protected:
  void Deliver(const Rs232cMessage& message) const {
    if (receiver_) receiver_(message);
  }

 private:
  Receiver receiver_;
};

}  // namespace romwriter
