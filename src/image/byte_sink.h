#pragma once

#include <cstdint>
#include <span>

namespace romwriter {

// Where a file's readers deliver their bytes: each run of bytes with the address of its first,
// as the file states it. The address filters are sinks that hand a changed stream on, and the
// image placement is the last of them.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void Put(std::int64_t address, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace romwriter
