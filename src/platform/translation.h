#pragma once

#include "platform/language.h"

namespace romwriter {

// Sets the language of every text translated from now on. Called once at start, before the
// first text is translated and before any other thread runs; a window also calls it after its
// toolkit has set the locale from the environment. False when English is asked for and its
// catalog cannot be found: the texts stay Japanese then.
bool UseLanguage(Language language);

// The language UseLanguage set; Japanese until it is called.
Language CurrentLanguage();

// The current language's form of a text written in Japanese (UTF-8); the Japanese text itself
// is the catalog's key and comes back unchanged under Japanese or when the catalog has no entry.
// The result lives as long as the program.
const char* Translate(const char* japanese);

}  // namespace romwriter
