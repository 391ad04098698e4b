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
  const auto digitAt = [start](std::size_t i) {
    return i < start.size() && hex_digits::Value(start[i]) != hex_digits::kNotADigit;
  };
  // A record's start character, then its first fields: binary data rarely begins so.
  if (start.starts_with(':') && digitAt(1) && digitAt(2)) return kIntelHexItem;
  if (start.starts_with('S') && start.size() > 1 && start[1] >= '0' && start[1] <= '9' &&
      digitAt(2) && digitAt(3)) {
    return kSRecordItem;
  }
  return std::nullopt;
}

std::optional<int> FormatIndexForFormatName(std::string_view formatName) {
  if (formatName == "ihex") return kIntelHexItem;
  if (formatName == "srec") return kSRecordItem;
  if (formatName == "raw") return kRawImageItem;
  return std::nullopt;
}

}  // namespace romwriter
