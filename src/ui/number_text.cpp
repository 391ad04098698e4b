/*
 * Reads signed 32-bit numbers under two base rules, the address fields' and the settings file's,
 * through one parser. ParseSigned trims blanks and takes the sign, then lets a base function strip
 * the number's mark and pick the base. It reads the digits against a limit and applies two's
 * complement. The two converters check whether both rules already agree on a text and keep it as
 * it is. Otherwise they re-mark it through SignAndMagnitude, so the number keeps its value in the
 * other place.
 */
#include "ui/number_text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace romwriter {
namespace {

// A letter is rejected when its value is not below the base, so 'A' is no decimal digit.
std::optional<unsigned> DigitValue(char c, unsigned base) {
  unsigned value = 0;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A' + 10);
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a' + 10);
  } else {
    return std::nullopt;
  }
  if (value >= base) return std::nullopt;
  return value;
}

// The digits alone, as a magnitude; std::nullopt past `limit`.
std::optional<std::uint64_t> ReadDigits(std::string_view digits, unsigned base,
                                        std::uint64_t limit) {
  // An empty digit run, such as "0x" alone, is no number.
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (char c : digits) {
    std::optional<unsigned> digit = DigitValue(c, base);
    if (!digit) return std::nullopt;
    magnitude = magnitude * base + *digit;
    // The limit is checked after every digit. The limit is at most 0xFFFFFFFF and the base at most
    // 16, so the product never overflows 64 bits.
    if (magnitude > limit) return std::nullopt;
  }
  return magnitude;
}

// Only spaces are trimmed, not tabs.
std::string_view WithoutBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool IsDecimal(std::string_view digits) {
  return !digits.empty() &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool RemovePrefix(std::string_view& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // Only the text is lowered, so the prefixes here are written in lower case.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

bool RemoveSuffix(std::string_view& text, char suffix) {
  if (text.empty() || std::tolower(static_cast<unsigned char>(text.back())) != suffix) return false;
  text.remove_suffix(1);
  return true;
}

// Strips the mark of a field's number and says which base its digits are in.
unsigned FieldBaseOf(std::string_view& digits) {
  // A text with two marks keeps the second. "0x1Fh" loses "0x" and then fails on the 'h'.
  if (RemovePrefix(digits, "0x") || RemovePrefix(digits, "$") || RemoveSuffix(digits, 'h')) {
    return 16;
  }
  if (RemovePrefix(digits, "#")) return 10;
  // "8191d" is decimal; "1FFD" and "ABCD" are hexadecimal numbers that end in the digit D.
  if (std::string_view decimal = digits; RemoveSuffix(decimal, 'd') && IsDecimal(decimal)) {
    digits = decimal;
    return 10;
  }
  return 16;
}

// The same for the settings file's numbers.
unsigned StoredBaseOf(std::string_view& digits) {
  // "0x" is tried before "x", so "0x10" loses both characters.
  if (RemovePrefix(digits, "0x") || RemovePrefix(digits, "$") || RemovePrefix(digits, "x") ||
      RemoveSuffix(digits, 'h')) {
    return 16;
  }
  // "1000" is decimal and "1FFF" hexadecimal. An empty text goes to 16 and then fails in
  // ReadDigits.
  return IsDecimal(digits) ? 10 : 16;
}

std::optional<std::int32_t> ParseSigned(std::string_view text,
                                        unsigned (*baseOf)(std::string_view&)) {
  text = WithoutBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  const unsigned base = baseOf(text);
  // Hexadecimal allows the full 32 bits ("FFFFFFFF" is -1). Decimal allows 2147483647, or
  // 2147483648 after a minus, so "-#2147483648" is the most negative value.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
  std::optional<std::uint64_t> magnitude = ReadDigits(text, base, limit);
  if (!magnitude) return std::nullopt;
  const auto bits = static_cast<std::uint32_t>(*magnitude);
  // The negation is done unsigned, so no signed overflow can occur.
  return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

// "-" before the magnitude of a negative number; the most negative has no positive twin.
std::string SignAndMagnitude(std::int32_t value, const char* format) {
  const bool negative = value < 0;
  const std::uint32_t magnitude =
      negative ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  char text[24];
  std::snprintf(text, sizeof text, format, static_cast<unsigned>(magnitude));
  return (negative ? "-" : "") + std::string(text);
}

}  // namespace

std::optional<std::int32_t> ParseAddressText(std::string_view text) {
  return ParseSigned(text, FieldBaseOf);
}

std::optional<std::int32_t> ParseStoredNumberText(std::string_view text) {
  return ParseSigned(text, StoredBaseOf);
}

std::string FieldTextOfStoredNumber(std::string_view stored) {
  const std::optional<std::int32_t> value = ParseStoredNumberText(stored);
  // For example, stored "4096" is 4096 to the settings rule but 0x4096 to the field rule, so it
  // becomes "#4096". "1FFF" reads the same both ways and is kept.
  if (!value || ParseAddressText(stored) == value) return std::string(stored);
  return SignAndMagnitude(*value, "#%u");
}

std::string StoredTextOfFieldNumber(std::string_view field) {
  const std::optional<std::int32_t> value = ParseAddressText(field);
  // For example, the field's "1000" is 0x1000 while the settings rule reads 1000, so it is stored
  // as "0x1000".
  if (!value || ParseStoredNumberText(field) == value) return std::string(field);
  // Marked decimal is stored as the settings file's decimal; anything else with its "0x" mark.
  std::string_view digits = WithoutBlanks(field);
  // The sign is stripped only to let FieldBaseOf see the mark. SignAndMagnitude puts it back.
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
  return FieldBaseOf(digits) == 10 ? SignAndMagnitude(*value, "%u")
                                   : SignAndMagnitude(*value, "0x%X");
}

// For example, 0x1FF gives "01FF" and -1 gives "-0001".
std::string AddressFieldText(std::int32_t value) { return SignAndMagnitude(value, "%04X"); }

std::string HexDisplayText(std::int32_t value) {
  char text[16];
  // The cast to unsigned prints a negative value as its two's complement.
  std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
  return text;
}

}  // namespace romwriter
