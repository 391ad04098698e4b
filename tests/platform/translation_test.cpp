#include "platform/translation.h"

#include <gtest/gtest.h>

#include <string>

namespace romwriter {
namespace {

// One process, one language: Japanese first (the default), then English from the catalog.
TEST(Translate, KeepsTheJapaneseTextUntilEnglishIsChosenThenReadsTheCatalog) {
  EXPECT_EQ(CurrentLanguage(), Language::Japanese);
  EXPECT_EQ(std::string(Translate("ROM書き込み完了")), "ROM書き込み完了");

  ASSERT_TRUE(UseLanguage(Language::English));
  EXPECT_EQ(CurrentLanguage(), Language::English);
  EXPECT_EQ(std::string(Translate("ROM書き込み完了")), "Chip programmed");
  // A text the catalog does not hold stays as written rather than vanishing.
  EXPECT_EQ(std::string(Translate("未登録の文")), "未登録の文");
}

}  // namespace
}  // namespace romwriter
