#include "image/text_line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_source.h"

namespace romwriter {
namespace {

using Lines = std::vector<std::string>;
using NumberedLines = std::vector<std::pair<std::string, std::uint64_t>>;

NumberedLines LinesOf(std::string_view text, std::size_t chunk) {
  NumberedLines lines;
  TextLineReader reader(test::TextSource(text, chunk));
  while (std::optional<std::string_view> line = reader.Next()) {
    lines.emplace_back(*line, reader.lineNumber());
  }
  EXPECT_FALSE(reader.error());
  return lines;
}

TEST(TextLineReaderTest, SplitsAsTheLoadReadsTextFiles) {
  const struct {
    std::string text;
    NumberedLines lines;
  } cases[] = {
      {"a\r\nb\r\n", {{"a", 1}, {"b", 2}}},
      {"a\rb\r", {{"a", 1}, {"b", 2}}},
      {"a\nb\n", {{"a", 1}, {"b", 2}}},
      {"a\r\nb\nc\rd", {{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}}},  // the last needs no end
      // Empty lines are passed over and counted.
      {"a\r\r\nb", {{"a", 1}, {"b", 3}}},  // CR then CR LF
      {"a\n\nb", {{"a", 1}, {"b", 3}}},
      {"\r\n\r\nb\r\n\r\n", {{"b", 3}}},
      {"a\n\rb", {{"a", 1}, {"b", 3}}},  // LF then CR is an empty line too
      // A file with no line at all is one empty line.
      {"", {{"", 1}}},
      {"\r\n\n", {{"", 1}}},
      {"\x1A", {{"", 1}}},
      {"a\x1A"
       "b\r\nc",
       {{"a", 1}}},  // Ctrl-Z inside a line ends the file
      {"a\r\n\x1A"
       "b",
       {{"a", 1}}},  // Ctrl-Z after the last line
      {std::string("a\0b\r\nc", 6), {{std::string("a\0b", 3), 1}, {"c", 2}}},  // NUL is a byte
      {"\x82\xA0\r\n", {{"\x82\xA0", 1}}},  // Shift-JIS passes through as bytes
      // A UTF-8 byte-order mark at the start is no part of the first line; elsewhere it is.
      {"\xEF\xBB\xBF"
       "a\r\n",
       {{"a", 1}}},
      {"\xEF\xBB\xBF", {{"", 1}}},
      {"\xEF\xBB"
       "a",
       {{"\xEF\xBB"
         "a",
         1}}},
      {"a\n\xEF\xBB\xBF"
       "b",
       {{"a", 1},
        {"\xEF\xBB\xBF"
         "b",
         2}}},
  };
  // One byte a read puts every line end, the LF after a CR and the mark across a refill.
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
      {overlong + "\r\n\r\nread on", {longest, "read on"}, {true, false}},  // an empty line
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

// After an end record, the lines left that begin as records do are counted, unread.
TEST(TextLineReaderTest, CountsTheLinesLeftThatBeginWithTheStartCharacter) {
  const struct {
    std::string text;
    std::uint64_t left;
  } cases[] = {
      {":a\r\n:b\r\n:c", 2},
      {":a\r\n\r\n:b\r\nx:c\n;d\n\n:e", 2},  // only lines that begin with it
      {":a\n:b\x1A:c\n", 1},                 // Ctrl-Z still ends the file
      {":a\x1A\r\n:b", 0},                   // Ctrl-Z ended the line read
      {":a\r\n", 0},
  };
  for (std::size_t chunk : {std::size_t{1}, std::size_t{1} << 20}) {
    for (const auto& c : cases) {
      TextLineReader reader(test::TextSource(c.text, chunk));
      ASSERT_EQ(reader.Next(), std::optional<std::string_view>(":a"));
      EXPECT_EQ(reader.CountLinesLeftBeginningWith(':'), c.left) << testing::PrintToString(c.text);
      EXPECT_EQ(reader.Next(), std::nullopt);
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
    reader.CountLinesLeftBeginningWith(':');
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
