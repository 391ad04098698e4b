// The window as the writer operations' operator panel, and its reporting: the status line,
// the beep and the boxes.

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <algorithm>

#include "image/image_loader.h"
#include "ui/dialogs.h"
#include "ui/mainu.h"
#include "ui/spin_edit.h"

namespace romwriter {
namespace {

QString Text(std::string_view utf8) {
  // The explicit length means the view needs no terminating zero.
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

// These read the controls' current values each time.
std::int32_t Tmain::StartAddress() { return SpinEdit1->value(); }

std::int32_t Tmain::EndAddress() { return SpinEdit2->value(); }

std::string Tmain::RomTypeText() { return ComboBox2->currentText().toStdString(); }

std::string Tmain::PortName() { return ComboBox1->currentText().toStdString(); }

void Tmain::ShowStatus(std::string_view text) { m_statusPanel->setText(Text(text)); }

void Tmain::ShowStatusAtOnce(std::string_view text) {
  ShowStatus(text);
  // repaint draws the text now, before control returns to the event loop, so the text shows during
  // a long step.
  StatusBar1->repaint();
}

QString Tmain::StatusText() const { return m_statusPanel->text(); }

void Tmain::Beep() { m_dialogs.beep(); }

void Tmain::ShowMessage(std::string_view text) {
  m_dialogs.showMessage(this, Text(m_title), Text(text));
}

bool Tmain::AskYesNo(std::string_view text) {
  return m_dialogs.askYesNo(this, Text(m_title), Text(text));
}

void Tmain::ShowErrorBox(std::string_view text) {
  m_dialogs.showError(this, Text(m_title), Text(ErrorBoxText(text)));
}

QProgressBar* Tmain::ProgressBar(ProgressBarId bar) const {
  // Any id other than Transfer gives the second bar.
  return bar == ProgressBarId::Transfer ? ProgressBar1 : ProgressBar2;
}

void Tmain::SetUpProgress(ProgressBarId bar, std::int32_t max) {
  QProgressBar* progress = ProgressBar(bar);
  // Each set-up resets the range and the position and shows the bar.
  progress->setRange(0, max);
  progress->setValue(0);
  progress->show();
}

void Tmain::SetProgress(ProgressBarId bar, std::int32_t position) {
  QProgressBar* progress = ProgressBar(bar);
  // A position past the maximum shows as a full bar.
  progress->setValue(std::min(position, progress->maximum()));
}

void Tmain::HideProgress(ProgressBarId bar) { ProgressBar(bar)->hide(); }

void Tmain::ProcessMessages() { QCoreApplication::processEvents(); }

void Tmain::SetPageControlEnabled(bool enabled) {
  // Disabling the page takes the focus from the control the user works in; it gets it back
  // afterwards, so typing into the ROM type box goes on between its announcements.
  if (!enabled) {
    QWidget* focus = QApplication::focusWidget();
    // Only a focus inside the page is remembered. Otherwise nothing is restored when the page is
    // enabled again.
    m_focusBeforeDisable = focus != nullptr && PageControl1->isAncestorOf(focus) ? focus : nullptr;
  }
  PageControl1->setEnabled(enabled);
  if (enabled && m_focusBeforeDisable) m_focusBeforeDisable->setFocus();
}

bool Tmain::LoadImageFile() {
  // The name comes from Edit1 and the format from the checked radio button. The loader's progress
  // texts reach the status line at once.
  const LoadResult result = romwriter::LoadImageFile(
      Edit1->text().toStdString(), RadioGroup1Items->checkedId(), m_imageBuf,
      [this](const std::string& text) { ShowStatusAtOnce(text); });
  switch (result.status) {
    case LoadResult::Status::Loaded:
      // The grid is refilled only after a successful load.
      BufferToGrid();
      return true;
    case LoadResult::Status::EmptyName:
      // An empty name is refused without a box.
      return false;
    case LoadResult::Status::IoFailed:
      ShowErrorBox(IoErrorText(result.error.code));
      return false;
  }
  // Reached only for a status outside the listed ones.
  return false;
}

}  // namespace romwriter
