#include "ui/dialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMessageBox>

#include "image/io_error.h"

namespace romwriter {
namespace {

// A Yes/No box that tells a close by the title bar (which goes on) from Esc (which answers
// No): Qt treats both as the escape button.
class YesNoBox final : public QMessageBox {
 public:
  YesNoBox(QWidget* parent, const QString& title, const QString& text)
      : QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent) {
    setDefaultButton(QMessageBox::Yes);
    setEscapeButton(QMessageBox::No);
  }

  bool closedByTitleBar() const { return m_closedByTitleBar; }

 protected:
  void closeEvent(QCloseEvent* event) override {
    m_closedByTitleBar = event->spontaneous();
    QMessageBox::closeEvent(event);
  }

 private:
  bool m_closedByTitleBar = false;
};

std::optional<QString> RunFileDialog(QFileDialog& dialog) {
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return std::nullopt;
  }
  return dialog.selectedFiles().front();
}

}  // namespace

void QtDialogs::beep() { QApplication::beep(); }

void QtDialogs::showMessage(QWidget* parent, const QString& title, const QString& text) {
  // The writer's boxes break lines with bare carriage returns, which a Qt label draws as
  // nothing at all.
  QString shown = text;
  shown.replace(u'\r', u'\n');
  QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, parent);
  box.exec();
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& title, const QString& text) {
  YesNoBox box(parent, title, text);
  // A box that could not run (the program is ending) has no answer: that is not a Yes.
  const int answer = box.exec();
  return answer == QMessageBox::Yes || (answer == QMessageBox::No && box.closedByTitleBar());
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> QtDialogs::chooseFileToOpen(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog);
}

std::optional<QString> QtDialogs::chooseFileToSave(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog);
}

void ShowErrorBox(Dialogs& dialogs, QWidget* parent, const std::string& title,
                  std::string_view text) {
  const std::string boxText = ErrorBoxText(text);
  dialogs.showError(parent, QString::fromStdString(title), QString::fromStdString(boxText));
}

}  // namespace romwriter
