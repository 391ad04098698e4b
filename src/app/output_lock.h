#pragma once

#include <mutex>

namespace romwriter::cli {

// Standard output and standard error are shared by the ports of a run, each on a thread of its
// own: whatever is written under this lock reaches the stream whole.
inline std::mutex& OutputLock() {
  static std::mutex lock;
  return lock;
}

// Held while a question waits for its answer on the terminal, so that two ports never ask at
// once; the output lock is not, so the other ports go on and their lines go on showing.
inline std::mutex& QuestionLock() {
  static std::mutex lock;
  return lock;
}

}  // namespace romwriter::cli
