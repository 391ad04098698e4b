#include "ui/fonts.h"

#include <QStringList>

namespace romwriter {
namespace {

QFont FontOf(const QStringList& families, QFont::StyleHint hint, int pixelSize) {
  QFont font;
  font.setFamilies(families);
  font.setStyleHint(hint);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

QFont ProportionalJapaneseFont(int pixelSize) {
  return FontOf({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"),
                 QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAPGothic")},
                QFont::SansSerif, pixelSize);
}

QFont FixedJapaneseFont(int pixelSize) {
  return FontOf({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("MS Gothic"),
                 QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("IPAGothic")},
                QFont::Monospace, pixelSize);
}

}  // namespace romwriter
