#include "image/text_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_source.h"

namespace romwriter {
namespace {

using Lines = std::vector<std::string>;

Lines LinesOf(std::string_view text, std::size_t chunk) {
  Lines lines;
  TextLineReader reader(test::TextSource(text, chunk));
  while (std::optional<std::string_view> line = reader.Next()) lines.emplace_back(*line);
  EXPECT_FALSE(reader.error());
  return lines;
}

TEST(TextLineReaderTest, SplitsAsTheLoadReadsTextFiles) {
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
      {std::string("a\0b\r\nc", 6), {std::string("a\0b", 3), "c"}},  // NUL is a byte of the line
      {"\x82\xA0\r\n", {"\x82\xA0"}},  // Shift-JIS passes through as bytes
  };
  // One byte a read puts every line end, and the LF after a CR, across a refill.
  for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 20}) {
    for (const auto& c : cases) {
      EXPECT_EQ(LinesOf(c.text, chunk), c.lines)
          << testing::PrintToString(c.text) << " chunk " << chunk;
    }
  }
}

TEST(TextLineReaderTest, AnOverlongLineIsCutToItsStartAndTheLinesAfterItAreRead) {
  const std::string longest(kLongestLine, 'x');
  const std::string overlong = longest + std::string(3 * kLongestLine, 'y');
  const struct {
    std::string text;
    Lines lines;
    std::vector<bool> cut;
  } cases[] = {
      {longest + "\r\nshort", {longest, "short"}, {false, false}},
      {"first\r\n" + longest, {"first", longest}, {false, false}},
      {overlong + "\r\nread on", {longest, "read on"}, {true, false}},
      {"first\n" + overlong + "\nread on\n", {"first", longest, "read on"}, {false, true, false}},
      {overlong + "\r\n\r\nnot read", {longest}, {true}},  // CR LF then an empty line
      {overlong + "\x1A"
                  "not read",
       {longest},
       {true}},
      {overlong, {longest}, {true}},
  };
  // Compared by their sizes and ends: a failure must not print 64 KiB lines.
  const auto shape = [](const Lines& lines) {
    std::vector<std::pair<std::size_t, char>> sizes;
    for (const std::string& line : lines) sizes.emplace_back(line.size(), line.back());
    return sizes;
  };
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1} << 20}) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      TextLineReader reader(test::TextSource(cases[i].text, chunk));
      Lines lines;
      std::vector<bool> cut;
      while (std::optional<std::string_view> line = reader.Next()) {
        lines.emplace_back(*line);
        cut.push_back(reader.cut());
      }
      EXPECT_EQ(shape(lines), shape(cases[i].lines)) << "case " << i << " chunk " << chunk;
      EXPECT_EQ(cut, cases[i].cut) << "case " << i << " chunk " << chunk;
    }
  }
}

TEST(TextLineReaderTest, LinesAfterAnEmptyLineAreCountedNotRead) {
  const struct {
    std::string text;
    std::uint64_t left;
  } cases[] = {
      {"a\r\nb\r\n", 0},              // ended by the file, not an empty line
      {"a\r\n\r\n", 0},               // nothing after the empty line
      {"a\r\n\r\nb\r\n\r\nc\nd", 3},  // empty lines between are not counted
      {"a\n\nb\x1A"
       "c\n",
       1},                // Ctrl-Z still ends the file
      {"a\x1A\r\nb", 0},  // Ctrl-Z, not an empty line, ended it
  };
  for (std::size_t chunk : {std::size_t{1}, std::size_t{1} << 20}) {
    for (const auto& c : cases) {
      TextLineReader reader(test::TextSource(c.text, chunk));
      while (reader.Next()) {
      }
      EXPECT_EQ(reader.CountLinesLeft(), c.left) << testing::PrintToString(c.text);
    }
  }
}

// An input that never ends, such as /dev/zero: the reader stops at the bound, holding no
// more of a line than its limit.
TEST(TextLineReaderTest, EndlessInputEndsAtTheBound) {
  constexpr std::uint64_t kBound = 5 * kLongestLine + 3;
  for (const char fill : {'\0', '\n'}) {
    std::uint64_t delivered = 0;
    TextLineReader reader(
        [&](std::span<char> into, std::size_t& count) {
          std::fill(into.begin(), into.end(), fill);
          count = into.size();
          delivered += count;
          return std::optional<IoError>();
        },
        kBound);
    while (reader.Next()) {
    }
    reader.CountLinesLeft();
    EXPECT_TRUE(reader.boundReached());
    EXPECT_EQ(delivered, kBound);
  }
}

TEST(TextLineReaderTest, AFailedReadEndsTheReadingWithItsError) {
  bool delivered = false;
  TextLineReader reader([&delivered](std::span<char> into, std::size_t& count) {
    if (std::exchange(delivered, true)) return std::optional<IoError>(IoError{5});
    count = 3;
    std::copy_n("a\nb", 3, into.begin());
    return std::optional<IoError>();
  });
  EXPECT_EQ(reader.Next(), std::optional<std::string_view>("a"));
  EXPECT_EQ(reader.Next(), std::nullopt);
  EXPECT_EQ(reader.error(), IoError{5});
}

}  // namespace
}  // namespace romwriter
