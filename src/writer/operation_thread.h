#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace romwriter {

// Runs one writer operation at a time on a thread of its own, so that whatever holds the
// caller's thread (a modal box, a menu, a resize) never delays the writer's transfer. The
// operation talks to the user only through its OperatorPanel, which carries each call to
// wherever the user's side runs.
class OperationThread {
 public:
  OperationThread() = default;
  // Waits for a run still going.
  ~OperationThread();
  OperationThread(const OperationThread&) = delete;
  OperationThread& operator=(const OperationThread&) = delete;

  // Runs `operation` on a thread of its own and then `ended` there, once Running() has turned
  // false: `ended` may tell another thread that a next run can start. False, and nothing runs,
  // while an earlier operation has not returned.
  bool Start(std::function<void()> operation, std::function<void()> ended = {});
  bool Running() const { return running_.load(); }
  // Returns once the run, `ended` included, is over.
  void Wait();

 private:
  std::atomic<bool> running_{false};
  std::thread thread_;
};

}  // namespace romwriter
