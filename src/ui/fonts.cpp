#include "ui/fonts.h"

#include <QFontInfo>
#include <QStringList>

namespace romwriter {
namespace {

// The stand-in proportional fonts set kana and Latin letters wider than the MS fonts that the
// captions were laid out for; narrowed to this percentage, the captions fit their controls.
constexpr int kStandInStretch = 88;

QFont FontOf(const QString& wanted, const QStringList& standIns, QFont::StyleHint hint,
             int pixelSize) {
  QFont font;
  font.setFamilies(QStringList{wanted} + standIns);
  font.setStyleHint(hint);
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

QFont ProportionalJapaneseFont(int pixelSize) {
  const QStringList wanted{QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic")};
  const QStringList standIns{wanted.back(), QStringLiteral("Noto Sans CJK JP"),
                             QStringLiteral("IPAPGothic")};
  QFont font = FontOf(wanted.front(), standIns, QFont::SansSerif, pixelSize);
  if (!wanted.contains(QFontInfo(font).family())) font.setStretch(kStandInStretch);
  return font;
}

QFont FixedJapaneseFont(int pixelSize) {
  return FontOf(QStringLiteral("ＭＳ ゴシック"),
                {QStringLiteral("MS Gothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                 QStringLiteral("IPAGothic")},
                QFont::Monospace, pixelSize);
}

}  // namespace romwriter
