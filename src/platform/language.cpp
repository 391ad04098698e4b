#include "platform/language.h"

#include <cstdlib>

namespace romwriter {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// "ja", "ja_JP", "ja_JP.UTF-8", "ja_JP.eucJP@…": the language part before '_', '.' or '@'.
bool NamesJapanese(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@")) == "ja";
}

bool IsPlainCLocale(std::string_view locale) {
  return locale.empty() || locale == "C" || locale == "POSIX" ||
         locale.starts_with("C.");  // C.UTF-8: the C locale's texts with UTF-8 bytes
}

// LANGUAGE's first entry is what gettext tries first; we have a text for every entry, so the
// first one decides. Empty entries (":ja", "ja::en") name nothing, and gettext passes them by.
std::string_view FirstEntry(std::string_view list) {
  while (!list.empty()) {
    const std::size_t colon = list.find(':');
    if (const std::string_view entry = list.substr(0, colon); !entry.empty()) return entry;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return {};
}

}  // namespace

Language LanguageOfLocale(const LocaleVariables& variables) {
  const std::string& messages = !variables.lcAll.empty()        ? variables.lcAll
                                : !variables.lcMessages.empty() ? variables.lcMessages
                                                                : variables.lang;
  if (IsPlainCLocale(messages)) return Language::Japanese;
  const std::string_view preferred = FirstEntry(variables.language);
  return NamesJapanese(preferred.empty() ? std::string_view(messages) : preferred)
             ? Language::Japanese
             : Language::English;
}

Language LanguageOfEnvironment() {
  return LanguageOfLocale({.language = Environment("LANGUAGE"),
                           .lcAll = Environment("LC_ALL"),
                           .lcMessages = Environment("LC_MESSAGES"),
                           .lang = Environment("LANG")});
}

std::string_view LanguageCode(Language language) {
  return language == Language::English ? "en" : "ja";
}

std::optional<Language> LanguageFromCode(std::string_view code) {
  if (code == "ja") return Language::Japanese;
  if (code == "en") return Language::English;
  return std::nullopt;
}

}  // namespace romwriter
