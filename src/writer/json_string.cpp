/*
 * Wraps a text in JSON quotes, escaping what JSON forbids raw; every other byte, UTF-8 sequences
 * included, passes through unchanged.
 */
#include "writer/json_string.h"

#include <array>
#include <cstdio>

namespace romwriter {

std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      std::array<char, 8> escaped{};
      std::snprintf(escaped.data(), escaped.size(), "\\u%04x", static_cast<unsigned>(c));
      quoted += escaped.data();
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace romwriter
