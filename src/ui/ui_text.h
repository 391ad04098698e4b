#pragma once

#include <QString>

#include "platform/translation.h"

namespace romwriter {

// A window text, written in Japanese, in the user's language.
inline QString UiText(const char* japanese) { return QString::fromUtf8(Translate(japanese)); }

}  // namespace romwriter
