#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "image/load_summary.h"

namespace romwriter {

// A loaded file against the range an operation sends: a file that misses the range would
// program a blank chip and call it done, and one that runs past it would lose what lies
// outside without a word.
enum class RangeFit { Inside, Partly, Missed };

RangeFit FitOf(const LoadSummary& summary, std::int64_t start, std::int64_t end);

// The offset, in place of the one the file was loaded with, that brings its lowest byte to
// `start`; none when the file gave no byte.
std::optional<std::int64_t> OffsetToRangeStart(const LoadSummary& summary, std::int64_t start);

// The offset, in place of the one the file was loaded with, that maps the chip's own window
// onto chip address 0: the `chipBytes`-sized, size-aligned block of addresses that holds all of
// the file's data, as a board decodes the chip (a 4 KiB monitor at 0xF000 on a 2764 at 0xE000
// needs -0xE000, not -0xF000, to keep its reset vector at 0x1FFC). None when the data does not
// fit one such block or the window holds none of it in the range.
std::optional<std::int64_t> OffsetToChipWindow(const LoadSummary& summary, std::int64_t start,
                                               std::int64_t end, std::int64_t chipBytes);

// The offset to offer for a file that missed the range: the chip's window where there is one,
// else the one that brings the data's start to the range's start.
std::optional<std::int64_t> OffsetForMissedRange(const LoadSummary& summary, std::int64_t start,
                                                 std::int64_t end, std::int64_t chipBytes);

// "範囲 0x0000～0x1FFF にファイルのデータがありません（データは 0xE000～0xFFFF）。", and, when
// an offset brings the data in, which one; both, when the chip's window and the data's start
// ask for different ones.
std::string RangeMissedText(const LoadSummary& summary, std::int64_t start, std::int64_t end,
                            std::int64_t chipBytes);

// How many of the file's bytes lie outside the range, and where the file's data lies.
std::string BytesOutsideRangeText(const LoadSummary& summary, std::int64_t start, std::int64_t end);

// For a raw image file placed at the range's start and a little longer than the range (a load
// address or a header in front of a dump, as dasm writes by default), how much longer and the
// offset that leaves its first bytes out, to follow BytesOutsideRangeText; else empty.
std::string RawOverrunText(const LoadSummary& summary, std::int64_t start, std::int64_t end);

}  // namespace romwriter
