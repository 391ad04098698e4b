/*
 * Walks the text one unit at a time, either a single ASCII byte or a whole UTF-8 sequence measured
 * by Utf8SequenceLength. Printable ASCII and valid non-C1 sequences are copied as they are, and
 * every other unit goes through AppendEscaped as uppercase \xHH per byte.
 */
#include "app/terminal_text.h"

#include <cstdint>

namespace romwriter::cli {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the valid UTF-8 sequence at the start of text, or 0 when it is not one.
// Overlong forms, surrogates and code points above U+10FFFF are not valid.
std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  // The second byte's range is narrowed per lead byte: E0 needs A0 or more (lower would encode
  // below U+0800), ED stops at 9F (higher is a surrogate), F0 needs 90 or more, and F4 stops at 8F
  // (higher is above U+10FFFF).
  std::uint8_t secondLow = 0x80;
  std::uint8_t secondHigh = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLow = 0xA0;
    if (lead == 0xED) secondHigh = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLow = 0x90;
    if (lead == 0xF4) secondHigh = 0x8F;
  } else {
    return 0;
  }
  // The size test comes first, so byte(1) and later bytes are read only when the whole sequence is
  // present.
  if (text.size() < length || byte(1) < secondLow || byte(1) > secondHigh) return 0;
  // Byte 1 was already checked against its narrowed range, so only bytes from index 2 on need the
  // plain 10xxxxxx test.
  for (std::size_t i = 2; i < length; ++i) {
    if (!IsContinuation(byte(i))) return 0;
  }
  return length;
}

// U+0080 to U+009F encode as C2 80 through C2 9F, so these two-byte sequences are valid UTF-8 but
// are still escaped.
bool IsC1Control(std::string_view sequence) {
  return sequence.size() == 2 && static_cast<std::uint8_t>(sequence[0]) == 0xC2 &&
         static_cast<std::uint8_t>(sequence[1]) < 0xA0;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
  }
}

}  // namespace

std::string EscapeControlBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto lead = static_cast<std::uint8_t>(text.front());
    std::size_t length = 1;
    bool plain = lead >= 0x20 && lead < 0x7F;
    if (lead >= 0x80) {
      const std::size_t sequence = Utf8SequenceLength(text);
      // An invalid sequence leaves length at 1, so only its lead byte is escaped and the next byte
      // is judged on its own. For example, a cut-off E3 81 becomes \xE3\x81.
      if (sequence != 0) length = sequence;
      plain = sequence != 0 && !IsC1Control(text.substr(0, sequence));
    }
    if (plain) {
      out.append(text.substr(0, length));
    } else {
      AppendEscaped(out, text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return out;
}

}  // namespace romwriter::cli
