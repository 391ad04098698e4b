// Windows has no gettext: the build for it speaks Japanese, the language of the texts.
#include "platform/translation.h"

namespace romwriter {

bool UseLanguage(Language language) { return language == Language::Japanese; }

Language CurrentLanguage() { return Language::Japanese; }

const char* Translate(const char* japanese) { return japanese; }

}  // namespace romwriter
