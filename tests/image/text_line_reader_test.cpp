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

TEST(TextLineReaderTest, LongLinesAreHeldUpToTheLimitAndAnOverlongOneEndsTheReading) {
  const std::string longest(kLongestLine, 'x');
  const std::string overlong = longest + "yyyy";
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {longest + "\r\nshort", {longest, "short"}},
      {"first\r\n" + longest, {"first", longest}},
      {overlong + "\r\nnever read", {longest}},
      {"first\n" + overlong + "\nnever read", {"first", longest}},
  };
  // Compared by their sizes and ends: a failure must not print 64 KiB lines.
  const auto shape = [](const Lines& lines) {
    std::vector<std::pair<std::size_t, char>> sizes;
    for (const std::string& line : lines) sizes.emplace_back(line.size(), line.back());
    return sizes;
  };
  for (std::size_t chunk : {std::size_t{4096}, std::size_t{1} << 20}) {
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(shape(LinesOf(cases[i].text, chunk)), shape(cases[i].lines))
          << "case " << i << " chunk " << chunk;
    }
  }
}

// An input that never ends and holds no line end, such as /dev/zero: the reader stops after
// the first line's limit, and reads only a bounded amount of it.
TEST(TextLineReaderTest, EndlessInputWithoutLineEndsEndsAfterTheFirstLine) {
  std::size_t delivered = 0;
  TextLineReader reader([&delivered](std::span<char> into, std::size_t& count) {
    std::fill(into.begin(), into.end(), '\0');
    count = into.size();
    delivered += count;
    return std::optional<IoError>();
  });
  std::optional<std::string_view> first = reader.Next();
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, std::string(kLongestLine, '\0'));
  EXPECT_FALSE(reader.Next());
  EXPECT_LE(delivered, 2 * kLongestLine + 1);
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
