#pragma once

#include <QFont>

namespace romwriter {

// "ＭＳ Ｐゴシック" where it is installed, else the system's Japanese sans-serif font.
QFont ProportionalJapaneseFont(int pixelSize);
// The fixed-pitch "ＭＳ ゴシック" where it is installed, else a fixed-pitch Japanese font.
QFont FixedJapaneseFont(int pixelSize);

}  // namespace romwriter
