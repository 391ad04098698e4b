#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "image/byte_sink.h"
#include "image/hex_text.h"
#include "image/line_diagnostic.h"

namespace romwriter {

// The two-character field at 1-based character position `position` of a record line.
// A record may promise more fields than its line holds. Such fields are never read from
// beyond the line: a position past its end reads as NUL, so a pair cut after its first
// character is that one digit, and a pair wholly past the end is 0.
inline std::uint16_t RecordPair(std::string_view line, std::size_t position) {
  const auto at = [line](std::size_t p) { return p <= line.size() ? line[p - 1] : '\0'; };
  return HexByte(at(position), at(position + 1));
}

// A record holds at most 255 bytes after its count.
using RecordBytes = std::array<std::uint8_t, 255>;

// Reads the `count` pairs that begin at `firstPosition` into `into` and returns their sum for
// the checksum.
std::uint32_t ReadRecordBytes(std::string_view line, std::size_t firstPosition, int count,
                              RecordBytes& into);

// Whether the line holds hexadecimal digits at every position from `first` to `last` and
// nothing after them but blanks: a record that does not is cut short or damaged, whatever its
// checksum says.
bool RecordFieldsAt(std::string_view line, std::size_t first, std::size_t last);

// The highest address a file can give a byte: records carry at most 32 bits of address.
inline constexpr std::uint64_t kLastFileAddress = 0xFFFFFFFF;

// Hands a record's data, whose checksum passed, to the sink from `address` on. Bytes whose
// address would lie above kLastFileAddress are reported instead, as one run naming the first
// such address.
void DeliverRecordData(std::span<const std::uint8_t> data, std::uint64_t address,
                       std::uint64_t lineNumber, ByteSink& sink, const StatusSink& status);

}  // namespace romwriter
