/*
 * Checks that LanguageOfLocale chooses Japanese or English from the four locale variables in
 * gettext's order of precedence, and that LanguageCode and LanguageFromCode turn each language
 * into a code and back. The cases show the order: LC_ALL beats LC_MESSAGES, which beats LANG.
 * LANGUAGE, a colon-separated list, beats all three unless the locale those three select is C.
 */
#include "platform/language.h"

#include <gtest/gtest.h>

namespace romwriter {
namespace {

// One row: the variables as set, with unset ones left as empty strings, and the language expected.
struct LocaleCase {
  LocaleVariables variables;
  Language expected;
};

TEST(LanguageOfLocale, FollowsGettextsPrecedenceWithJapaneseForCAndEnglishOtherwise) {
  // The jam_JM row shows that the language part must be exactly "ja"; a longer code that only
  // starts with it gives English.
  const LocaleCase cases[] = {
      {{}, Language::Japanese},
      {{.lang = "C"}, Language::Japanese},
      {{.lang = "POSIX"}, Language::Japanese},
      {{.lang = "C.UTF-8"}, Language::Japanese},
      {{.lang = "ja_JP.UTF-8"}, Language::Japanese},
      {{.lang = "ja_JP.eucJP"}, Language::Japanese},
      {{.lang = "en_US.UTF-8"}, Language::English},
      {{.lang = "en_GB"}, Language::English},
      {{.lang = "de_DE.UTF-8"}, Language::English},  // no catalog of its own: English
      {{.lang = "jam_JM"}, Language::English},       // a language code that starts with "ja"
      {{.lcMessages = "en_US.UTF-8", .lang = "ja_JP.UTF-8"}, Language::English},
      {{.lcAll = "ja_JP.UTF-8", .lcMessages = "en_US.UTF-8"}, Language::Japanese},
      {{.lcAll = "C", .lang = "en_US.UTF-8"}, Language::Japanese},
      {{.language = "en", .lang = "ja_JP.UTF-8"}, Language::English},
      {{.language = "ja:en", .lang = "en_US.UTF-8"}, Language::Japanese},
      {{.language = "de:ja", .lang = "ja_JP.UTF-8"}, Language::English},
      // Empty entries name no language; the first that does decides.
      {{.language = ":ja", .lang = "en_US.UTF-8"}, Language::Japanese},
      {{.language = "::en:ja", .lang = "ja_JP.UTF-8"}, Language::English},
      {{.language = ":", .lang = "en_US.UTF-8"}, Language::English},
      // gettext ignores LANGUAGE under the C locale, and so do we.
      {{.language = "en", .lang = "C"}, Language::Japanese},
      {{.language = "en"}, Language::Japanese},
  };
  for (const LocaleCase& c : cases) {
    // All four values go into the trace, because every row shares the one EXPECT below.
    SCOPED_TRACE("LANGUAGE=" + c.variables.language + " LC_ALL=" + c.variables.lcAll +
                 " LC_MESSAGES=" + c.variables.lcMessages + " LANG=" + c.variables.lang);
    EXPECT_EQ(LanguageOfLocale(c.variables), c.expected);
  }
}

TEST(LanguageCode, NamesEachLanguageAndReadsItBack) {
  // "fr" names no Language, so LanguageFromCode gives nullopt rather than a default.
  for (Language language : {Language::Japanese, Language::English}) {
    EXPECT_EQ(LanguageFromCode(LanguageCode(language)), language);
  }
  EXPECT_EQ(LanguageFromCode("fr"), std::nullopt);
}

}  // namespace
}  // namespace romwriter
