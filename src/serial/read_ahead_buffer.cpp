/*
 * Keeps received bytes in a vector with a read index: Take only advances the index, Append drops
 * the taken prefix before adding, and each method holds the mutex throughout.
 */
#include "serial/read_ahead_buffer.h"

#include <algorithm>

namespace romwriter {

std::size_t ReadAheadBuffer::Take(std::span<std::uint8_t> buffer) {
  const std::lock_guard hold(lock_);
  // An empty span or nothing kept gives 0 and changes nothing.
  const std::size_t count = std::min(buffer.size(), bytes_.size() - next_);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(next_), count, buffer.begin());
  next_ += count;
  return count;
}

void ReadAheadBuffer::Append(std::span<const std::uint8_t> bytes) {
  const std::lock_guard hold(lock_);
  // Compacting here keeps Take a plain copy and bounds the vector to the untaken bytes plus the
  // new ones.
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(next_));
  next_ = 0;
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

std::size_t ReadAheadBuffer::Size() const {
  const std::lock_guard hold(lock_);
  return bytes_.size() - next_;
}

void ReadAheadBuffer::Clear() {
  const std::lock_guard hold(lock_);
  bytes_.clear();
  next_ = 0;
}

}  // namespace romwriter
