#include "ui/dialogs.h"
#include "ui/ui_text.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "image/format_choice.h"
#include "image/io_error.h"

namespace romwriter {
namespace {

// A Yes/No box that tells a close by the title bar (which goes on) from Esc (which answers
// No): Qt treats both as the escape button.
class YesNoBox final : public QMessageBox {
 public:
  YesNoBox(QWidget* parent, const QString& title, const QString& text, DefaultAnswer defaultAnswer)
      : QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    parent) {
    setDefaultButton(defaultAnswer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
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

// A text in a box as large as the text wants but the screen's size at most, which scrolls what
// does not fit (the key list at twice the scale), its OK button always on the screen.
void ShowScrolledMessage(QWidget* parent, const QString& title, const QString& text,
                         const QSize& room) {
  QDialog dialog(parent);
  dialog.setWindowTitle(title);
  auto* view = new QTextBrowser(&dialog);
  view->setObjectName(QStringLiteral("ScrolledMessage"));
  view->setFrameShape(QFrame::NoFrame);
  if (Qt::mightBeRichText(text)) {
    view->setHtml(text);
  } else {
    view->setPlainText(text);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(view, 1);
  layout->addWidget(buttons);
  // The text's own size, its lines unwrapped.
  QTextDocument unwrapped;
  unwrapped.setDefaultFont(view->font());
  if (Qt::mightBeRichText(text)) {
    unwrapped.setHtml(text);
  } else {
    unwrapped.setPlainText(text);
  }
  const QSize textSize = unwrapped.size().toSize();
  const int margins = 2 * layout->contentsMargins().left();
  const QSize wanted(
      textSize.width() + view->verticalScrollBar()->sizeHint().width() + margins,
      textSize.height() + buttons->sizeHint().height() + layout->spacing() + margins);
  dialog.resize(wanted.boundedTo(room));
  dialog.exec();
}

// The image files by their extensions, as the load tells the formats apart, then any file.
QStringList ImageFileFilters() {
  return {UiText("イメージファイル (*.hex *.ihx *.ihex *.s *.mot *.s19 *.s28 *.s37 *.srec "
                 "*.sx *.bin)"),
          UiText("インテルＨＥＸ (*.hex *.ihx *.ihex)"),
          UiText("モトローラＳ (*.s *.mot *.s19 *.s28 *.s37 *.srec *.sx)"),
          UiText("バイナリ (*.bin)"), UiText("すべてのファイル (*)")};
}

// A file dialog that opens where the last file lies.
void StartAt(QFileDialog& dialog, const QString& lastName) {
  dialog.setNameFilters(ImageFileFilters());
  if (lastName.isEmpty()) return;
  const QFileInfo last(lastName);
  dialog.setDirectory(last.absoluteDir());
}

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
  // A table (the key list) keeps its rows on one line each, in a box that scrolls when the
  // screen is smaller; a message box would wrap them and grow past a small screen.
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (Qt::mightBeRichText(shown) && screen != nullptr) {
    // Room for the window manager's frame and title bar.
    ShowScrolledMessage(parent, title, shown, screen->availableGeometry().size() * 9 / 10);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, title, shown, QMessageBox::Ok, parent);
  box.exec();
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& title, const QString& text,
                         DefaultAnswer defaultAnswer) {
  YesNoBox box(parent, title, text, defaultAnswer);
  // A box that could not run (the program is ending) has no answer: that is not a Yes.
  const int answer = box.exec();
  const bool closedToYes = box.closedByTitleBar() && defaultAnswer == DefaultAnswer::Yes;
  return answer == QMessageBox::Yes || (answer == QMessageBox::No && closedToYes);
}

UnsavedEditsChoice QtDialogs::askUnsavedEdits(QWidget* parent, const QString& title,
                                              const QString& text) {
  QMessageBox box(QMessageBox::Warning, title, text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return UnsavedEditsChoice::Save;
    case QMessageBox::Discard:
      return UnsavedEditsChoice::Discard;
    default:
      return UnsavedEditsChoice::Cancel;
  }
}

std::optional<int> QtDialogs::chooseRecordFormat(QWidget* parent, const QString& title,
                                                 const QString& text) {
  QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Cancel, parent);
  QPushButton* intelHex = box.addButton(UiText("インテルＨＥＸ"), QMessageBox::AcceptRole);
  QPushButton* sRecords = box.addButton(UiText("モトローラＳ"), QMessageBox::AcceptRole);
  box.setDefaultButton(intelHex);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  if (box.clickedButton() == intelHex) return kIntelHexItem;
  if (box.clickedButton() == sRecords) return kSRecordItem;
  return std::nullopt;
}

void QtDialogs::showError(QWidget* parent, const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
  box.exec();
}

std::optional<QString> QtDialogs::chooseFileToOpen(QWidget* parent, const QString& lastName) {
  QFileDialog dialog(parent);
  StartAt(dialog, lastName);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog);
}

std::optional<QString> QtDialogs::chooseFileToSave(QWidget* parent, const QString& lastName) {
  QFileDialog dialog(parent);
  StartAt(dialog, lastName);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  return RunFileDialog(dialog);
}

std::optional<QString> QtDialogs::chooseFileToSaveAs(QWidget* parent,
                                                     const QString& proposedName) {
  QFileDialog dialog(parent);
  StartAt(dialog, proposedName);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.selectFile(QFileInfo(proposedName).fileName());
  return RunFileDialog(dialog);
}

std::optional<QString> QtDialogs::chooseFolder(QWidget* parent, const QString& caption) {
  QFileDialog dialog(parent, caption);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  return RunFileDialog(dialog);
}

std::string FileErrorText(const QString& fileName, int code) {
  return fileName.toStdString() + '\n' + IoErrorText(code);
}

void ShowErrorBox(Dialogs& dialogs, QWidget* parent, const std::string& title,
                  std::string_view text) {
  const std::string boxText = ErrorBoxText(text);
  dialogs.showError(parent, QString::fromStdString(title), QString::fromStdString(boxText));
}

}  // namespace romwriter
