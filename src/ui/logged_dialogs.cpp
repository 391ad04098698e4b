/*
 * Wraps another Dialogs object, m_shown, so that the boxes the user reads or answers also leave a
 * trace in the operation log. Each message, error or question is logged before its box is shown,
 * and each answer after it in the words of the button pressed, so the log reads in the order the
 * user saw them. File choosers and the beep pass straight through without a log entry.
 */
#include "ui/logged_dialogs.h"

#include <QTextDocument>

#include "image/format_choice.h"
#include "ui/operation_log.h"
#include "ui/ui_text.h"

namespace romwriter {
namespace {

// The answer as the box's button says it.
QString UnsavedEditsChoiceText(UnsavedEditsChoice choice) {
  // Cancel, and any value outside the three named, falls through to the final return.
  switch (choice) {
    case UnsavedEditsChoice::Save:
      return UiText("保存");
    case UnsavedEditsChoice::Discard:
      return UiText("破棄");
    case UnsavedEditsChoice::Cancel:
      break;
  }
  return UiText("キャンセル");
}

// The answer as the box's button says it.
QString RecordFormatChoiceText(std::optional<int> format) {
  if (!format) return UiText("キャンセル");
  // Any format other than kIntelHexItem is logged as the other format's name.
  return *format == kIntelHexItem ? UiText("インテルＨＥＸ") : UiText("モトローラＳ");
}

}  // namespace

void LoggedDialogs::beep() { m_shown.beep(); }

void LoggedDialogs::showMessage(QWidget* parent, const QString& title, const QString& text) {
  // A table (the key list) goes to the log as the text it shows.
  if (Qt::mightBeRichText(text)) {
    // The HTML is parsed and only its visible text is logged, without tags; the box below still
    // gets the original markup.
    QTextDocument shown;
    shown.setHtml(text);
    m_log.Add(OperationLog::Kind::Message, shown.toPlainText());
  } else {
    m_log.Add(OperationLog::Kind::Message, text);
  }
  m_shown.showMessage(parent, title, text);
}

bool LoggedDialogs::askYesNo(QWidget* parent, const QString& title, const QString& text,
                             DefaultAnswer defaultAnswer) {
  m_log.Add(OperationLog::Kind::Question, text);
  const bool yes = m_shown.askYesNo(parent, title, text, defaultAnswer);
  // The boolean answer is logged in the words of the Yes and No buttons.
  m_log.Add(OperationLog::Kind::Answer, yes ? UiText("はい") : UiText("いいえ"));
  return yes;
}

UnsavedEditsChoice LoggedDialogs::askUnsavedEdits(QWidget* parent, const QString& title,
                                                  const QString& text) {
  m_log.Add(OperationLog::Kind::Question, text);
  // The choice is logged even when it is Cancel.
  const UnsavedEditsChoice choice = m_shown.askUnsavedEdits(parent, title, text);
  m_log.Add(OperationLog::Kind::Answer, UnsavedEditsChoiceText(choice));
  return choice;
}

std::optional<int> LoggedDialogs::chooseRecordFormat(QWidget* parent, const QString& title,
                                                     const QString& text) {
  m_log.Add(OperationLog::Kind::Question, text);
  const std::optional<int> format = m_shown.chooseRecordFormat(parent, title, text);
  m_log.Add(OperationLog::Kind::Answer, RecordFormatChoiceText(format));
  return format;
}

void LoggedDialogs::showError(QWidget* parent, const QString& title, const QString& text) {
  m_log.Add(OperationLog::Kind::Error, text);
  m_shown.showError(parent, title, text);
}

std::optional<QString> LoggedDialogs::chooseFileToOpen(QWidget* parent, const QString& lastName) {
  return m_shown.chooseFileToOpen(parent, lastName);
}

std::optional<QString> LoggedDialogs::chooseFileToSave(QWidget* parent, const QString& lastName) {
  return m_shown.chooseFileToSave(parent, lastName);
}

std::optional<QString> LoggedDialogs::chooseFileToSaveAs(QWidget* parent,
                                                         const QString& proposedName) {
  return m_shown.chooseFileToSaveAs(parent, proposedName);
}

std::optional<QString> LoggedDialogs::chooseFolder(QWidget* parent, const QString& caption) {
  return m_shown.chooseFolder(parent, caption);
}

}  // namespace romwriter
