#include "image/format_choice.h"

#include <algorithm>
#include <array>
#include <string>

#include "image/hex_text.h"

namespace romwriter {
namespace {

constexpr std::array<std::string_view, 3> kIntelHexExtensions{".HEX", ".IHX", ".IHEX"};
constexpr std::array<std::string_view, 11> kSRecordExtensions{
    ".S", ".S1", ".S2", ".S3", ".S19", ".S28", ".S37", ".S68", ".MOT", ".SREC", ".SX"};

// The extension begins at the last "." of the last path element. Both separators count:
// "/" is this platform's, "\" and ":" are those of names written on Windows. Names arrive as
// UTF-8, where no byte of a multi-byte character is 0x5C, so every "\" is a separator.
std::string_view Extension(std::string_view fileName) {
  const std::size_t folderEnd = fileName.find_last_of("/\\:");
  const std::size_t nameStart = folderEnd == std::string_view::npos ? 0 : folderEnd + 1;
  const std::size_t dot = fileName.rfind('.');
  if (dot == std::string_view::npos || dot < nameStart) return {};
  return fileName.substr(dot);
}

// ASCII upper case: every extension that selects a format is ASCII.
std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return upper;
}

template <std::size_t N>
bool IsOneOf(std::string_view extension, const std::array<std::string_view, N>& extensions) {
  return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

}  // namespace

int FormatIndexForFileName(std::string_view fileName) {
  const std::string extension = UpperCase(Extension(fileName));
  if (IsOneOf(extension, kSRecordExtensions)) return kSRecordItem;
  if (IsOneOf(extension, kIntelHexExtensions)) return kIntelHexItem;
  return kRawImageItem;
}

std::optional<int> FormatIndexForContent(std::string_view start) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (start.starts_with(kByteOrderMark)) start.remove_prefix(kByteOrderMark.size());
  std::string_view line = start.substr(0, start.find_first_of("\r\n\x1A"));
  line = line.substr(0, line.find_last_not_of(" \t") + 1);
  int format = 0;
  std::size_t shortestDigits = 0;  // count, address, type and checksum; or count, address, checksum
  if (line.starts_with(':')) {
    format = kIntelHexItem;
    line.remove_prefix(1);
    shortestDigits = 10;
  } else if (line.size() > 1 && line[0] == 'S' && line[1] >= '0' && line[1] <= '9') {
    format = kSRecordItem;
    line.remove_prefix(2);
    shortestDigits = 8;
  } else {
    return std::nullopt;
  }
  const bool allDigits = std::all_of(line.begin(), line.end(), [](char c) {
    return hex_digits::Value(c) != hex_digits::kNotADigit;
  });
  if (!allDigits || line.size() < shortestDigits) return std::nullopt;
  return format;
}

std::optional<int> FormatIndexForFormatName(std::string_view formatName) {
  if (formatName == "ihex") return kIntelHexItem;
  if (formatName == "srec") return kSRecordItem;
  if (formatName == "raw") return kRawImageItem;
  return std::nullopt;
}

}  // namespace romwriter
