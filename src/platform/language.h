#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// The languages the program speaks. Japanese is the language its texts are written in (and
// the catalog's keys); English comes from the catalog.
enum class Language { Japanese, English };

// The locale variables gettext consults, in its order of precedence; empty when unset.
struct LocaleVariables {
  std::string language;    // LANGUAGE, a colon-separated list of preferences
  std::string lcAll;       // LC_ALL
  std::string lcMessages;  // LC_MESSAGES
  std::string lang;        // LANG
};

// The language a gettext program with a Japanese original and an English catalog speaks under
// these variables: Japanese for a Japanese locale and for C/POSIX (LANGUAGE is ignored there, as
// gettext ignores it), English for any other locale.
Language LanguageOfLocale(const LocaleVariables& variables);

// LanguageOfLocale for this process's environment.
Language LanguageOfEnvironment();

// The language's name as the settings file and the command line spell it ("ja", "en"), and back.
std::string_view LanguageCode(Language language);
std::optional<Language> LanguageFromCode(std::string_view code);

}  // namespace romwriter
