#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace romwriter {

// Item indexes of the file-type choice; any other value, -1 (nothing chosen) included,
// means a raw image file.
inline constexpr int kIntelHexItem = 0;
inline constexpr int kSRecordItem = 1;
inline constexpr int kRawImageItem = 2;

// The item that the file name's extension selects: ".HEX", ".IHX", ".IHEX" Intel HEX;
// ".S", ".S1", ".S2", ".S3", ".S19", ".S28", ".S37", ".S68", ".MOT", ".SREC", ".SX" Motorola
// S-record (either case);
// anything else, no extension included, the raw image file.
int FormatIndexForFileName(std::string_view fileName);

// How much of a file's start FormatIndexForContent looks at: a byte-order mark, the longest
// record and its line end.
inline constexpr std::size_t kContentSniffBytes = 3 + 521 + 1;

// The text format whose record a file's first line is (after a UTF-8 byte-order mark): ":" or
// "S" and a digit, then nothing but the hexadecimal digits of at least the shortest record,
// up to the line's end or the end of `start`, blanks after them allowed. None for anything
// else: the Z80's "LD A,(nn)" is 3A, so a binary image may well begin with ":10".
std::optional<int> FormatIndexForContent(std::string_view start);

// The item named on a command line: "ihex", "srec" or "raw"; std::nullopt for anything else.
std::optional<int> FormatIndexForFormatName(std::string_view formatName);

}  // namespace romwriter
