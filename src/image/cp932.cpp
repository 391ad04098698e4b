#include "image/cp932.h"

#include "image/cp932_codec.h"

namespace romwriter {
namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// CP932 and UTF-8 agree on every byte below 0x80. Most texts are plain ASCII, and passing
// them through untouched spares the command-line tool loading the converter module, a good part
// of its start-up.
bool IsAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  std::string utf8;
  if (Cp932PrefixToUtf8(cp932, utf8) != cp932.size()) return std::nullopt;
  return utf8;
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return Utf8TextToCp932(utf8);
}

std::string BytesToDisplayText(std::string_view bytes) {
  if (std::optional<std::string> text = Cp932ToUtf8(bytes)) return *text;
  if (IsUtf8(bytes)) return std::string(bytes);
  std::string text;
  while (!bytes.empty()) {
    bytes.remove_prefix(Cp932PrefixToUtf8(bytes, text));
    if (bytes.empty()) break;
    text += kReplacementCharacter;
    bytes.remove_prefix(1);
  }
  return text;
}

}  // namespace romwriter
