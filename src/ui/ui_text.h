#pragma once

#include <QString>
#include <string>

#include "platform/translation.h"

namespace romwriter {

// A window text, written in Japanese, in the user's language.
inline QString UiText(const char* japanese) { return QString::fromUtf8(Translate(japanese)); }

// A Japanese text that stands for more than one English one ("終了" is both the range's end and
// the button that closes the window): the catalog keeps the meaning meant here under an ASCII
// context, as gettext's pgettext does, and a text without one is translated as UiText does.
inline QString UiText(const char* context, const char* japanese) {
  const std::string key = std::string(context) + '\004' + japanese;
  const char* translated = Translate(key.c_str());
  if (translated == key.c_str()) return UiText(japanese);
  return QString::fromUtf8(translated);
}

}  // namespace romwriter
