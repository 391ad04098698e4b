#include "ui/ascii_column.h"

#include <array>
#include <optional>
#include <string>

#include "image/cp932.h"

namespace romwriter {
namespace {

bool IsControlCode(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

bool IsLeadByte(std::uint8_t byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

std::optional<QString> Decoded(std::string_view bytes) {
  std::optional<std::string> text = Cp932ToUtf8(bytes);
  if (!text || text->empty()) return std::nullopt;
  return QString::fromStdString(*text);
}

// Most rows hold single-byte characters only: decode those once.
const std::array<QString, 256>& SingleByteTexts() {
  static const std::array<QString, 256> texts = [] {
    std::array<QString, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      table[byte] = IsControlCode(static_cast<std::uint8_t>(byte))
                        ? QString(QChar(kNoGlyphPlaceholder))
                        : Decoded(std::string_view(&c, 1)).value_or(QChar(kNoGlyphPlaceholder));
    }
    return table;
  }();
  return texts;
}

}  // namespace

QString AsciiColumnText(std::span<const std::uint8_t> bytes) {
  const std::array<QString, 256>& singles = SingleByteTexts();
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsLeadByte(bytes[i]) && i + 1 < bytes.size() && !IsControlCode(bytes[i + 1])) {
      const char pair[2] = {static_cast<char>(bytes[i]), static_cast<char>(bytes[i + 1])};
      if (std::optional<QString> character = Decoded(std::string_view(pair, 2))) {
        text += *character;
        ++i;
        continue;
      }
    }
    text += singles[bytes[i]];
  }
  return text;
}

}  // namespace romwriter
