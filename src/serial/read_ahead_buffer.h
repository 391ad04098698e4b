#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

namespace romwriter {

// Received bytes a port has taken from its driver ahead of the reads that want them, handed out
// oldest first. Safe to use from the owner's thread and the line-event watcher's at once.
class ReadAheadBuffer {
 public:
  // Copies the oldest bytes into `buffer`, as many as it holds or are kept; returns how many.
  std::size_t Take(std::span<std::uint8_t> buffer);
  // Keeps `bytes` after those already kept.
  void Append(std::span<const std::uint8_t> bytes);
  std::size_t Size() const;
  void Clear();

 private:
  mutable std::mutex lock_;
  std::vector<std::uint8_t> bytes_;
  std::size_t next_ = 0;  // the oldest byte not yet taken
};

}  // namespace romwriter
