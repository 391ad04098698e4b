#pragma once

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

// The text format whose record line a file begins with (the first bytes of the file: ":" and
// two hexadecimal digits, or "S", a digit and two hexadecimal digits); none for anything else.
std::optional<int> FormatIndexForContent(std::string_view start);

// The item named on a command line: "ihex", "srec" or "raw"; std::nullopt for anything else.
std::optional<int> FormatIndexForFormatName(std::string_view formatName);

}  // namespace romwriter
