/*
 * Keeps a timestamped record of every text the window shows and emits added for each new entry. It
 * formats entries as single lines: the time (with the date for the file form), a kind word, and
 * the text with its line breaks folded into blanks. Text joins every entry's short line, oldest
 * first.
 */
#include "ui/operation_log.h"
#include "ui/ui_text.h"

#include <QRegularExpression>

namespace romwriter {
namespace {

QString KindText(OperationLog::Kind kind) {
  switch (kind) {
    case OperationLog::Kind::Status:
      return UiText("状態");
    case OperationLog::Kind::Message:
      return UiText("通知");
    case OperationLog::Kind::Error:
      return UiText("エラー");
    case OperationLog::Kind::Question:
      return UiText("確認");
    case OperationLog::Kind::Answer:
      return UiText("応答");
    case OperationLog::Kind::Operation:
      return UiText("操作");
  }
  // Only an out-of-range kind gets here, and it gets an empty word.
  return {};
}

QString LineAt(const OperationLog::Entry& entry, const QString& timeFormat) {
  // A box's text of several lines stays one line of the log.
  static const QRegularExpression lineBreaks(QStringLiteral("\\n+"));
  return entry.time.toString(timeFormat) + u' ' + KindText(entry.kind) + u' ' +
         QString(entry.text).replace(lineBreaks, QStringLiteral(" "));
}

}  // namespace

void OperationLog::Add(Kind kind, const QString& text) {
  // The time is taken when the entry is added.
  m_entries.push_back({QDateTime::currentDateTime(), kind, text});
  // The reference points into the vector, which a later Add may reallocate, so a slot that keeps
  // the entry must copy it.
  emit added(m_entries.back());
}

QString OperationLog::LineOf(const Entry& entry) {
  return LineAt(entry, QStringLiteral("HH:mm:ss"));
}

QString OperationLog::DatedLineOf(const Entry& entry) {
  return LineAt(entry, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString OperationLog::Text() const {
  QString text;
  for (const Entry& entry : m_entries) text += LineOf(entry) + u'\n';
  return text;
}

}  // namespace romwriter
