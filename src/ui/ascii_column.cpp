/*
 * Builds the editor's ASCII column text with one character per byte.
 */
#include "ui/ascii_column.h"

namespace romwriter {

QString AsciiColumnText(std::span<const std::uint8_t> bytes) {
  QString text;
  // Each byte adds exactly one character, so this reserve fits exactly.
  text.reserve(static_cast<qsizetype>(bytes.size()));
  for (const std::uint8_t byte : bytes) {
    text += byte >= 0x20 && byte <= 0x7E ? QChar(byte) : QChar(kNoGlyphPlaceholder);
  }
  return text;
}

}  // namespace romwriter
