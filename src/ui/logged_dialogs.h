#pragma once

#include "ui/dialogs.h"

namespace romwriter {

class OperationLog;

// The window's boxes, each text and each answer also written to the operation log, so every
// box of every page reaches the log without the pages knowing of it.
class LoggedDialogs final : public Dialogs {
 public:
  LoggedDialogs(Dialogs& shown, OperationLog& log) : m_shown(shown), m_log(log) {}

  void beep() override;
  void showMessage(QWidget* parent, const QString& title, const QString& text) override;
  bool askYesNo(QWidget* parent, const QString& title, const QString& text,
                DefaultAnswer defaultAnswer) override;
  UnsavedEditsChoice askUnsavedEdits(QWidget* parent, const QString& title,
                                     const QString& text) override;
  std::optional<int> chooseRecordFormat(QWidget* parent, const QString& title,
                                        const QString& text) override;
  void showError(QWidget* parent, const QString& title, const QString& text) override;
  std::optional<QString> chooseFileToOpen(QWidget* parent, const QString& lastName) override;
  std::optional<QString> chooseFileToSave(QWidget* parent, const QString& lastName) override;
  std::optional<QString> chooseFileToSaveAs(QWidget* parent, const QString& proposedName) override;
  std::optional<QString> chooseFolder(QWidget* parent, const QString& caption) override;

 private:
  Dialogs& m_shown;
  OperationLog& m_log;
};

}  // namespace romwriter
