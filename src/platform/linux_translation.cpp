// glibc's gettext with the catalog "romwriter", looked up in ../share/locale from the running
// program: /usr/share/locale for the package, build/share/locale in a build folder.
#include <libintl.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/running_program.h"
#include "platform/translation.h"

namespace romwriter {

namespace {

constexpr char kDomain[] = "romwriter";

std::atomic<Language> g_language = Language::Japanese;

std::filesystem::path CatalogFolder() {
  const std::filesystem::path program = RunningProgramPath();
  return program.parent_path().parent_path() / "share" / "locale";
}

}  // namespace

bool UseLanguage(Language language) {
  if (language == Language::Japanese) {
    g_language = language;
    return true;
  }
  const std::filesystem::path folder = CatalogFolder();
  std::error_code error;
  if (!std::filesystem::exists(folder / "en" / "LC_MESSAGES" / "romwriter.mo", error)) {
    return false;
  }
  bindtextdomain(kDomain, folder.c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  // gettext picks the catalog by LANGUAGE once LC_MESSAGES names a locale other than plain C;
  // C.UTF-8 is built into glibc, so English works whatever locales the system has generated,
  // and for locales we have no catalog for (de_DE falls back to English, not to the keys).
  setenv("LANGUAGE", "en", 1);
  if (std::setlocale(LC_MESSAGES, "C.UTF-8") == nullptr) return false;
  g_language = language;
  return true;
}

Language CurrentLanguage() { return g_language; }

const char* Translate(const char* japanese) {
  return g_language == Language::Japanese ? japanese : dgettext(kDomain, japanese);
}

}  // namespace romwriter
