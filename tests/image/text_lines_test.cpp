#include "image/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace romwriter {
namespace {

std::vector<std::string> LinesOf(std::string_view text) {
  std::vector<std::string> lines;
  TextLines reader(text);
  while (std::optional<std::string_view> line = reader.Next()) lines.emplace_back(*line);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(TextLinesTest, SplitsAsTheLoadReadsTextFiles) {
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},  // mixed ends; the last needs none
      {"a\r\r\nb", {"a"}},                     // CR then CR LF: an empty line stops
      {"a\n\nb", {"a"}},                       // empty line: it and the rest unread
      {"a\r\n\r\nb\r\n", {"a"}},
      {"a\n\rb", {"a"}},     // LF then CR is an empty line too
      {"", {""}},            // the first line is always read
      {"\r\nb", {"", "b"}},  // an empty first line is still read
      {"\nb", {"", "b"}},
      {"a\x1A"
       "b\r\nc",
       {"a"}},  // Ctrl-Z inside a line ends the file
      {"a\r\n\x1A"
       "b",
       {"a"}},  // Ctrl-Z after the last line
      {"\x1A", {""}},
      {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},
      {"\x82\xA0\r\n", {"\x82\xA0"}},  // Shift-JIS passes through as bytes
  };
  for (const auto& c : cases) EXPECT_EQ(LinesOf(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST(TextLinesTest, ALineMayBeOfAnyLength) {
  const std::string longLine(1 << 20, 'x');
  EXPECT_EQ(LinesOf(longLine + "\r\nshort"), (Lines{longLine, "short"}));
}

}  // namespace
}  // namespace romwriter
