/*
 * Turns option and board-file text into numbers: decimal, or hexadecimal after "0x". ParseAddress
 * and ParseSignedNumber check ParseNumber's result against their own ranges.
 */
#include "image/written_number.h"

#include <charconv>
#include <cstdint>

namespace romwriter {

std::optional<std::uint64_t> ParseNumber(std::string_view text) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  std::uint64_t value = 0;
  // from_chars takes no sign for an unsigned type, so "-5" and "+5" fail here.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // A bare "0x" leaves empty text and fails. So do trailing characters and values beyond 64 bits.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::int32_t> ParseAddress(std::string_view text) {
  const std::optional<std::uint64_t> value = ParseNumber(text);
  if (!value || *value > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
  return static_cast<std::int32_t>(*value);
}

std::optional<std::int64_t> ParseSignedNumber(std::string_view text) {
  const bool negative = text.starts_with('-');
  // Only one sign is stripped: "-0xE000" gives -57344, while "--5" fails in ParseNumber.
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  const std::optional<std::uint64_t> magnitude = ParseNumber(text);
  // Any offset beyond 32 bits moves every address of a file out of reach.
  if (!magnitude || *magnitude > UINT32_MAX) return std::nullopt;
  const auto value = static_cast<std::int64_t>(*magnitude);
  return negative ? -value : value;
}

std::optional<std::pair<int, int>> ParseSplit(std::string_view text) {
  // Digits compare as characters, so "4:3" passes and "2:2" fails.
  const bool valid = text.size() == 3 && (text[0] == '2' || text[0] == '4') && text[1] == ':' &&
                     text[2] >= '0' && text[2] < text[0];
  if (!valid) return std::nullopt;
  return std::pair{text[0] - '0', text[2] - '0'};
}

}  // namespace romwriter
