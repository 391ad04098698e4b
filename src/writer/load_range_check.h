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

// "範囲 0x0000～0x1FFF にファイルのデータがありません（データは 0xE000～0xFFFF）。", and, when
// an offset brings the data in, which one.
std::string RangeMissedText(const LoadSummary& summary, std::int64_t start, std::int64_t end);

// How many of the file's bytes lie outside the range, and where the file's data lies.
std::string BytesOutsideRangeText(const LoadSummary& summary, std::int64_t start, std::int64_t end);

}  // namespace romwriter
