#include "writer/identification_text.h"

#include <charconv>

namespace romwriter {
namespace {

std::optional<char> HexEscape(std::string_view digits) {
  unsigned value = 0;
  // substr can give fewer than two digits at the end of the text, and such an escape is refused
  // here.
  if (digits.size() != 2) return std::nullopt;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + 2, value, 16);
  // Both digits must be consumed, so "4g" is refused even though "4" parses.
  if (ec != std::errc() || end != digits.data() + 2) return std::nullopt;
  return static_cast<char>(value);
}

std::string LengthError(std::string_view what, std::size_t wanted, std::size_t got) {
  return "the identification " + std::string(what) + " must be " + std::to_string(wanted) +
         " bytes, not " + std::to_string(got) + "; the " + std::string(what) + " in use stays";
}

}  // namespace

std::optional<std::string> UnescapeIdText(std::string_view text, std::string& error) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    const std::string_view rest = text.substr(i + 1);
    // A backslash at the very end leaves rest empty, matches none of these escapes and falls
    // through to the error.
    if (rest.starts_with('r') || rest.starts_with('n') || rest.starts_with('\\')) {
      bytes += rest[0] == 'r' ? '\r' : rest[0] == 'n' ? '\n' : '\\';
      // This step plus the loop's own increment skips the escape letter.
      i += 1;
      continue;
    }
    std::optional<char> byte = rest.starts_with('x') ? HexEscape(rest.substr(1, 2)) : std::nullopt;
    if (!byte) {
      // i + 1 is the 1-based position of the backslash: in "ab\q" it is byte 3.
      error = "unknown escape at byte " + std::to_string(i + 1) +
              " (use \\r, \\n, \\\\ or \\xHH with two hexadecimal digits)";
      return std::nullopt;
    }
    bytes += *byte;
    // Skips the 'x' and both digits; with the loop's increment the next byte read follows the
    // escape.
    i += 3;
  }
  return bytes;
}

std::string EscapeIdText(std::string_view bytes) {
  std::string text;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\n') {
      text += "\\n";
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      constexpr std::string_view kDigits = "0123456789ABCDEF";
      text += "\\x";
      text += kDigits[byte >> 4];
      text += kDigits[byte & 0x0F];
    }
  }
  return text;
}

std::string Identification::SetQuery(std::string_view escapedText) {
  std::string error;
  std::optional<std::string> query = UnescapeIdText(escapedText, error);
  if (!query) return "identification query: " + error + "; the query in use stays";
  // The length is counted after unescaping, so "\r\n" in the text adds two bytes toward the
  // required 18.
  if (query->size() != kIdQueryLength) {
    return LengthError("query", kIdQueryLength, query->size());
  }
  query_ = std::move(*query);
  return {};
}

std::string Identification::SetAnswer(std::string_view escapedText) {
  std::string error;
  std::optional<std::string> answer = UnescapeIdText(escapedText, error);
  if (!answer) return "identification answer: " + error + "; the answer in use stays";
  if (answer->size() != kIdAnswerLength) {
    return LengthError("answer", kIdAnswerLength, answer->size());
  }
  // The answer received is compared up to its first zero byte, so such an answer never matches.
  if (answer->find('\0') != std::string::npos) {
    return "the identification answer must not contain a zero byte; the answer in use stays";
  }
  answer_ = std::move(*answer);
  return {};
}

}  // namespace romwriter
