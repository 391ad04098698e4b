#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace romwriter {

// Which way a byte crossed the line, seen from the writer.
enum class TraceDirection : std::uint8_t { Received, Sent };

struct TraceEntry {
  TraceDirection direction;
  std::uint8_t byte;

  friend bool operator==(const TraceEntry&, const TraceEntry&) = default;
};

// The bytes that went one way, in the order they crossed the line.
std::vector<std::uint8_t> TraceBytes(std::span<const TraceEntry> trace, TraceDirection direction);

}  // namespace romwriter
