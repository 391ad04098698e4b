#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "image/hex_text.h"
#include "image/line_diagnostic.h"
#include "image/staging_area.h"

namespace romwriter {

// The two-character field at 1-based character position `position` of a record line.
// A record may promise more fields than its line holds. Such fields are never read from
// beyond the line: a position past its end reads as NUL, so a pair cut after its first
// character is that one digit, and a pair wholly past the end is 0.
inline std::uint16_t RecordPair(std::string_view line, std::size_t position) {
  const auto at = [line](std::size_t p) { return p <= line.size() ? line[p - 1] : '\0'; };
  return HexByte(at(position), at(position + 1));
}

// Stores the `count` data bytes that begin at `firstPosition` from `address` upwards and
// returns their sum for the checksum. A byte whose address lies above 0xFFFF is reported
// instead of stored, and the address stays put, so every further byte of the record reports
// the same address: they go to `status` as one run with their count.
std::uint32_t StoreRecordData(std::string_view line, std::uint64_t lineNumber,
                              std::size_t firstPosition, int count, std::uint32_t address,
                              StagingBuf& staging, const StatusSink& status);

}  // namespace romwriter
