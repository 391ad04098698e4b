#include "platform/text_pattern.h"

#include <gtest/gtest.h>

namespace romwriter {
namespace {

struct FillInCase {
  const char* pattern;
  std::initializer_list<std::string_view> values;
  const char* expected;
};

TEST(FillIn, PutsEachValueAtItsPlaceholderWhereverTheTranslationHasIt) {
  const FillInCase cases[] = {
      {"%1 を開けません: %2", {"COM3", "許可がありません"}, "COM3 を開けません: 許可がありません"},
      {"Cannot open %1: %2", {"COM3", "Permission denied"}, "Cannot open COM3: Permission denied"},
      {"%2 then %1", {"a", "b"}, "b then a"},
      {"%1%1", {"x"}, "xx"},
      // A value is never read as a pattern.
      {"[%1] %2", {"%2", "b"}, "[%2] b"},
      // Placeholders without a value, and other percent signs, stay as written.
      {"%2 %0 %a 50% %", {"a"}, "%2 %0 %a 50% %"},
      {"", {"a"}, ""},
  };
  for (const FillInCase& c : cases) {
    EXPECT_EQ(FillIn(c.pattern, c.values), c.expected) << c.pattern;
  }
}

}  // namespace
}  // namespace romwriter
