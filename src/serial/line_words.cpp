/*
 * Maps the component's stop-bit and parity texts to their DCB values by a linear, exact byte
 * comparison over fixed word tables; an unknown word yields no value.
 */
#include "serial/line_words.h"

#include <array>
#include <utility>

#include "serial/comm_port.h"

namespace romwriter {
namespace {

using WordValue = std::pair<std::string_view, std::uint8_t>;

// Word "1.5" maps to ONE5STOPBITS (1); any other spelling such as "1,5" is not found.
constexpr std::array<WordValue, 3> kStopBitWords{{
    {"1", ONESTOPBIT},
    {"1.5", ONE5STOPBITS},
    {"2", TWOSTOPBITS},
}};

// Each parity has its Japanese word, its reading, and the English word in ASCII and in
// full-width letters, both cases; "none" has only the first two.
constexpr std::array<WordValue, 26> kParityWords{{
    {"無し", NOPARITY},          {"なし", NOPARITY},          {"奇数", ODDPARITY},
    {"きすう", ODDPARITY},       {"ODD", ODDPARITY},          {"odd", ODDPARITY},
    {"ＯＤＤ", ODDPARITY},       {"ｏｄｄ", ODDPARITY},       {"偶数", EVENPARITY},
    {"ぐうすう", EVENPARITY},    {"EVEN", EVENPARITY},        {"even", EVENPARITY},
    {"ＥＶＥＮ", EVENPARITY},    {"ｅｖｅｎ", EVENPARITY},    {"マーク", MARKPARITY},
    {"まーく", MARKPARITY},      {"MARK", MARKPARITY},        {"mark", MARKPARITY},
    {"ＭＡＲＫ", MARKPARITY},    {"ｍａｒｋ", MARKPARITY},    {"スペース", SPACEPARITY},
    {"すぺーす", SPACEPARITY},   {"SPACE", SPACEPARITY},      {"space", SPACEPARITY},
    {"ＳＰＡＣＥ", SPACEPARITY}, {"ｓｐａｃｅ", SPACEPARITY},
}};

template <std::size_t N>
std::optional<std::uint8_t> Find(const std::array<WordValue, N>& table, std::string_view word) {
  for (const auto& [text, value] : table) {
    // Comparison is byte for byte, so "Odd" or " odd" with a leading space finds nothing, and the
    // first matching entry wins.
    if (text == word) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint8_t> StopBitsForWord(std::string_view word) {
  return Find(kStopBitWords, word);
}

// Searches the 26 parity words, for example "ＥＶＥＮ" gives EVENPARITY (2).
std::optional<std::uint8_t> ParityForWord(std::string_view word) {
  return Find(kParityWords, word);
}

}  // namespace romwriter
