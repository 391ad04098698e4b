#include "image/cp932.h"

#include <gtest/gtest.h>

namespace romwriter {
namespace {

TEST(Cp932Test, ConvertsBothWays) {
  const struct {
    std::string_view cp932;
    std::string_view utf8;
  } cases[] = {
      {"ROM", "ROM"},     {"\x83\x58\x83\x4C\x83\x62\x83\x76", "スキップ"},
      {"\x82\xA0", "あ"}, {"\xB1", "ｱ"},  // half-width katakana is one byte
      {"\x87\x40", "①"},                  // a vendor extension that plain Shift-JIS lacks
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Cp932ToUtf8(c.cp932), std::string(c.utf8)) << c.utf8;
    EXPECT_EQ(Utf8ToCp932(c.utf8), std::string(c.cp932)) << c.utf8;
  }
}

TEST(Cp932Test, RefusesWhatDoesNotConvert) {
  EXPECT_EQ(Cp932ToUtf8("\x82"), std::nullopt);  // a lead byte without its trail byte
  EXPECT_EQ(Cp932ToUtf8("ab\xFF"
                        "cd"),
            std::nullopt);
  EXPECT_EQ(Utf8ToCp932("\xC3"), std::nullopt);  // cut UTF-8
  EXPECT_EQ(Utf8ToCp932("😀"), std::nullopt);     // no CP932 character for it
}

TEST(Cp932Test, DisplayTextShowsEveryByte) {
  EXPECT_EQ(BytesToDisplayText("S1\x82\xA0"), "S1あ");
  EXPECT_EQ(BytesToDisplayText("中文:00"), "中文:00");  // UTF-8 that is no CP932
  EXPECT_EQ(BytesToDisplayText("a\xFF"
                               "b\x82"),
            "a\uFFFD"
            "b\uFFFD");
  EXPECT_EQ(BytesToDisplayText(std::string_view("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace
}  // namespace romwriter
