#include "ui/logged_dialogs.h"

#include "ui/operation_log.h"

namespace romwriter {

void LoggedDialogs::beep() { m_shown.beep(); }

void LoggedDialogs::showMessage(QWidget* parent, const QString& title, const QString& text) {
  m_log.Add(OperationLog::Kind::Message, text);
  m_shown.showMessage(parent, title, text);
}

bool LoggedDialogs::askYesNo(QWidget* parent, const QString& title, const QString& text,
                             DefaultAnswer defaultAnswer) {
  m_log.Add(OperationLog::Kind::Question, text);
  const bool yes = m_shown.askYesNo(parent, title, text, defaultAnswer);
  m_log.Add(OperationLog::Kind::Answer, yes ? QStringLiteral("はい") : QStringLiteral("いいえ"));
  return yes;
}

void LoggedDialogs::showError(QWidget* parent, const QString& title, const QString& text) {
  m_log.Add(OperationLog::Kind::Error, text);
  m_shown.showError(parent, title, text);
}

std::optional<QString> LoggedDialogs::chooseFileToOpen(QWidget* parent) {
  return m_shown.chooseFileToOpen(parent);
}

std::optional<QString> LoggedDialogs::chooseFileToSave(QWidget* parent) {
  return m_shown.chooseFileToSave(parent);
}

}  // namespace romwriter
