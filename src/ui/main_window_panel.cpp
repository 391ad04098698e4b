// The window as the writer operations' operator panel: each call goes to the page that shows
// it, the boxes and the beep to the dialogs.

#include <QApplication>
#include <QTabWidget>

#include "image/image_loader.h"
#include "ui/dialogs.h"
#include "ui/editor_page.h"
#include "ui/main_window.h"
#include "ui/writer_page.h"

namespace romwriter {
namespace {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace

std::int32_t Tmain::StartAddress() { return m_writerPage->StartAddress(); }

std::int32_t Tmain::EndAddress() { return m_writerPage->EndAddress(); }

std::string Tmain::RomTypeText() { return m_writerPage->RomTypeText().toStdString(); }

std::string Tmain::PortName() { return m_writerPage->PortText().toStdString(); }

void Tmain::ShowStatus(std::string_view text) { m_writerPage->ShowStatus(text); }

void Tmain::ShowStatusAtOnce(std::string_view text) { m_writerPage->ShowStatusAtOnce(text); }

QString Tmain::StatusText() const { return m_writerPage->StatusText(); }

void Tmain::Beep() { m_dialogs.beep(); }

void Tmain::ShowMessage(std::string_view text) {
  m_dialogs.showMessage(this, Text(m_title), Text(text));
}

bool Tmain::AskYesNo(std::string_view text) {
  return m_dialogs.askYesNo(this, Text(m_title), Text(text));
}

void Tmain::ShowErrorBox(std::string_view text) {
  romwriter::ShowErrorBox(m_dialogs, this, m_title, text);
}

void Tmain::SetUpProgress(ProgressBarId bar, std::int32_t max) {
  m_writerPage->SetUpProgress(bar, max);
}

void Tmain::SetProgress(ProgressBarId bar, std::int32_t position) {
  m_writerPage->SetProgress(bar, position);
}

void Tmain::HideProgress(ProgressBarId bar) { m_writerPage->HideProgress(bar); }

void Tmain::ProcessMessages() { QCoreApplication::processEvents(); }

void Tmain::SetPageControlEnabled(bool enabled) {
  // Disabling the page takes the focus from the control the user works in; it gets it back
  // afterwards, so typing into the ROM type box goes on between its announcements.
  if (!enabled) {
    QWidget* focus = QApplication::focusWidget();
    m_focusBeforeDisable = focus != nullptr && PageControl1->isAncestorOf(focus) ? focus : nullptr;
  }
  PageControl1->setEnabled(enabled);
  if (enabled && m_focusBeforeDisable) m_focusBeforeDisable->setFocus();
}

bool Tmain::LoadImageFile() {
  const LoadResult result = romwriter::LoadImageFile(
      m_writerPage->FileName().toStdString(), m_writerPage->FileFormatIndex(), m_imageBuf,
      [this](const std::string& text) { ShowStatusAtOnce(text); });
  switch (result.status) {
    case LoadResult::Status::Loaded:
      m_editorPage->BufferToGrid();
      return true;
    case LoadResult::Status::EmptyName:
      return false;
    case LoadResult::Status::IoFailed:
      ShowErrorBox(IoErrorText(result.error.code));
      return false;
  }
  return false;
}

void Tmain::ApplyRomType() { m_writerPage->ApplyRomType(); }

}  // namespace romwriter
