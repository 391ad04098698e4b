/*
 * Filters a trace by direction, keeping byte order; no matching entries gives an empty vector.
 */
#include "virtualwriter/trace.h"

namespace romwriter {

std::vector<std::uint8_t> TraceBytes(std::span<const TraceEntry> trace, TraceDirection direction) {
  std::vector<std::uint8_t> bytes;
  for (const TraceEntry& entry : trace) {
    if (entry.direction == direction) bytes.push_back(entry.byte);
  }
  return bytes;
}

}  // namespace romwriter
