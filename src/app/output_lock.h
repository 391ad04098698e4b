#pragma once

#include <mutex>

namespace romwriter::cli {

// Standard output and standard error are shared by the ports of a run, each on a thread of its
// own: whatever is written under this lock reaches the stream whole, and a question waits for
// its answer without another port's lines in between.
inline std::mutex& OutputLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace romwriter::cli
