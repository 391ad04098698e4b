#pragma once

#include <QRegularExpression>
#include <QString>

namespace romwriter {

// Whether a text holds a Japanese character: kana, CJK ideographs and punctuation, or the
// full-width forms (an English text has none of them).
inline bool HoldsJapanese(const QString& text) {
  static const QRegularExpression japanese(
      QStringLiteral("[\\x{3000}-\\x{30FF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
  return text.contains(japanese);
}

}  // namespace romwriter
