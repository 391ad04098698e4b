#pragma once

#include <QWidget>
#include <string>

class QPlainTextEdit;
class QPushButton;

namespace romwriter {

class Dialogs;
class OperationLog;

// The page "ログ": the operation log, newest last, which the user can copy to the clipboard
// or save as a UTF-8 text file.
class LogPage final : public QWidget {
  Q_OBJECT

 public:
  // `title` captions the error box of a failed save; `logFilePath` is the log file that
  // keeps the log across runs.
  LogPage(const OperationLog& log, Dialogs& dialogs, const std::string& title, QString logFilePath,
          QWidget* parent = nullptr);

  void CopyLog();
  void SaveLog();
  // Opens the log file in the desktop's viewer for text.
  void OpenLogFile();

 private:
  const OperationLog& m_log;
  Dialogs& m_dialogs;
  std::string m_title;
  QString m_logFilePath;
  QPlainTextEdit* m_view;
};

}  // namespace romwriter
