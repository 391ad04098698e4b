#include "writer/operation_thread.h"

#include <utility>

namespace romwriter {

OperationThread::~OperationThread() { Wait(); }

bool OperationThread::Start(std::function<void()> operation, std::function<void()> ended) {
  if (running_.exchange(true)) return false;
  // The previous run's thread has finished its operation; all that may be left is its `ended`.
  Wait();
  thread_ = std::thread([this, operation = std::move(operation), ended = std::move(ended)] {
    operation();
    running_.store(false);
    if (ended) ended();
  });
  return true;
}

void OperationThread::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace romwriter
