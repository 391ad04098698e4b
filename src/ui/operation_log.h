#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <vector>

namespace romwriter {

// Everything the window told the user, in order, with the time it was told: the status line
// overwrites each text with the next, so this keeps what the user may have missed.
class OperationLog final : public QObject {
  Q_OBJECT

 public:
  enum class Kind { Status, Message, Error, Question, Answer, Operation };

  struct Entry {
    QDateTime time;
    Kind kind;
    QString text;
  };

  explicit OperationLog(QObject* parent = nullptr) : QObject(parent) {}

  void Add(Kind kind, const QString& text);
  const std::vector<Entry>& Entries() const { return m_entries; }

  // One entry as one line of the log's text: "hh:mm:ss 種別 text", line breaks as blanks.
  static QString LineOf(const Entry& entry);
  // The same with the date before the time, as the log file keeps it.
  static QString DatedLineOf(const Entry& entry);
  // Every entry, oldest first, one line each with a line feed after it.
  QString Text() const;

 signals:
  void added(const romwriter::OperationLog::Entry& entry);

 private:
  std::vector<Entry> m_entries;
};

}  // namespace romwriter
