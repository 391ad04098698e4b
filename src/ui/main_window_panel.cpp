// The window as the writer operations' operator panel: each call goes to the page that shows
// it, the boxes and the beep to the dialogs.

#include <QAction>
#include <QApplication>
#include <QTabWidget>

#include "image/image_loader.h"
#include "ui/address_filter_fields.h"
#include "ui/dialogs.h"
#include "ui/editor_page.h"
#include "ui/image_edits.h"
#include "ui/main_window.h"
#include "ui/rom_identity.h"
#include "ui/ui_text.h"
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

void Tmain::ShowStatus(std::string_view text) {
  m_log.Add(OperationLog::Kind::Status, Text(text));
  m_writerPage->ShowStatus(text);
}

void Tmain::ShowStatusAtOnce(std::string_view text) {
  m_log.Add(OperationLog::Kind::Status, Text(text));
  m_writerPage->ShowStatusAtOnce(text);
}

// A run of one diagnostic shows once on the status line and once in the log with its count.
// Only the first runs of a load are shown: a file of many bad lines must not cost a repaint and
// a log entry for each, which took minutes and hundreds of megabytes for 300,000 lines; the
// rest are counted, and the load's summary gives its bad lines.
void Tmain::ShowLoadDiagnostic(const std::string& text, std::uint64_t repeats,
                               UnshownDiagnostics& unshown) {
  constexpr std::uint64_t kShownRuns = 100;
  if (unshown.shownRuns < kShownRuns) {
    ++unshown.shownRuns;
    m_log.Add(OperationLog::Kind::Status, Text(RunText(text, repeats)));
    m_writerPage->ShowStatusAtOnce(text);
    return;
  }
  unshown.count += repeats;
  unshown.last.assign(text);
}

// The status line ends on the load's last diagnostic, as when each is shown.
void Tmain::ShowUnshownDiagnostics(const UnshownDiagnostics& unshown) {
  if (unshown.count == 0) return;
  m_log.Add(OperationLog::Kind::Status, UiText("…ほか %1 件の行診断（ログには最初の %2 件）")
                                            .arg(unshown.count)
                                            .arg(unshown.shownRuns));
  m_writerPage->ShowStatus(unshown.last);
}

QString Tmain::StatusText() const { return m_writerPage->StatusText(); }

void Tmain::Beep() { m_dialogs.beep(); }

void Tmain::ShowMessage(std::string_view text) {
  m_dialogs.showMessage(this, Text(m_title), Text(text));
}

bool Tmain::AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) {
  if (m_dialogs.askYesNo(this, Text(m_title), Text(text), defaultAnswer)) return true;
  // Every question asks whether to go on; the status line must not keep reporting the
  // connection as if the operation went on.
  m_writerPage->ShowStopped();
  return false;
}

bool Tmain::SendDespiteBadLines(const LoadDiagnostics& diagnostics) {
  QString text =
      UiText("ファイルの %1 行が正しく読み込めませんでした。").arg(diagnostics.BadLines()) +
      QStringLiteral("\n\n");
  for (const std::string& diagnostic : diagnostics.First()) text += Text(diagnostic) + u'\n';
  if (diagnostics.BadLines() > diagnostics.First().size()) text += QChar(u'…') + u'\n';
  text += u'\n' + UiText("このまま転送しますか？");
  return AskYesNo(text.toStdString(), DefaultAnswer::No);
}

void Tmain::ShowWriterChecksum(std::uint16_t sum) {
  m_writerSum = sum;
  m_writerPage->ShowWriterChecksum(sum);
}

void Tmain::TakeImageBack(const ImageBuffer& image) { m_imageBuf = image; }

void Tmain::ShowRangeChecksum() {
  m_writerPage->ShowRangeChecksum(
      m_imageBuf, m_bufferContents.Text(m_writerPage->FileName(), m_addressFilters->Filters()));
}

void Tmain::ShowVerification(const ChipVerification& result) {
  if (!result.ChipRead()) return;
  std::vector<std::int32_t> addresses;
  addresses.reserve(result.differences.size());
  for (const ByteDifference& difference : result.differences) {
    addresses.push_back(difference.address);
  }
  m_editorPage->MarkDifferences(addresses);
  ShowMessage(VerificationBoxText(result.differences));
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
  for (QAction* action : m_idleOnlyActions) action->setEnabled(enabled);
  if (enabled && m_focusBeforeDisable) m_focusBeforeDisable->setFocus();
  // An operation may have loaded or read a new image.
  if (enabled) ShowRangeChecksum();
  // The user asked to close while the operation ran; it has ended now, and the window closes
  // once the operation's handler has returned, its final status shown until then.
  if (enabled && m_closeAfterOperation) {
    m_closeAfterOperation = false;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
  }
}

// Yes puts the offset into its field, where the next load takes it from.
bool Tmain::LoadAgainWithOffset(std::string_view text, std::optional<std::int64_t> offset) {
  if (!offset) {
    ShowMessage(text);
    return false;
  }
  const QString question = Text(text) + QStringLiteral("\n\n") +
                           UiText("オフセット %1 で読み込み直しますか？")
                               .arg(QString::fromStdString(SignedHexText(*offset)));
  if (!AskYesNo(question.toStdString(), DefaultAnswer::No)) return false;
  m_addressFilters->SetOffset(*offset);
  return true;
}

bool Tmain::SendDespiteBytesOutside(std::string_view text) {
  return AskYesNo(std::string(text) + "\n\n" + Translate("範囲内だけを転送しますか？"),
                  DefaultAnswer::No);
}

std::optional<AddressFilters> Tmain::FiltersToLoadWith() {
  const std::optional<AddressFilters> filters = m_addressFilters->Filters();
  if (!filters) {
    ShowStatus(UiText("オフセット「%1」は数として読めません（-E000、-0xE000、-#57344 "
                      "のように入れてください）")
                   .arg(m_addressFilters->OffsetText())
                   .toStdString());
    Beep();
  }
  return filters;
}

void Tmain::ShowLoadedImage(const LoadSummary& summary) {
  m_editorPage->MarkDifferences({});
  m_editorPage->BufferToGrid();
  m_edits->replaced();
  m_writerPage->ClearWriterChecksum();
  // What the file held, so a file that misses part of the chip is seen before it is written.
  ShowStatusAtOnce(LoadSummaryText(summary, StartAddress(), EndAddress()));
  m_editorPage->ShowDefinedAddresses(summary.defined);
}

bool Tmain::LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) {
  const QString fileName = m_writerPage->FileName();
  if (!m_edits->mayReplace(this, UiText("バッファに保存していない編集があります。\n"
                                        "ファイル「%1」を読み込んで置き換えますか？")
                                     .arg(fileName))) {
    m_writerPage->ShowStopped();
    return false;
  }
  LoadOptions options = m_writerPage->LoadOptionsForFile();
  const std::optional<AddressFilters> filters = FiltersToLoadWith();
  if (!filters) return false;
  options.filters = *filters;
  UnshownDiagnostics unshown;
  const LoadResult result = romwriter::LoadImageFile(
      fileName.toStdString(), m_writerPage->FileFormatIndex(), m_imageBuf,
      [&](const std::string& text, std::uint64_t repeats) {
        diagnostics.Add(text, repeats);
        ShowLoadDiagnostic(text, repeats, unshown);
      },
      &summary, options);
  ShowUnshownDiagnostics(unshown);
  switch (result.status) {
    case LoadResult::Status::Loaded:
      summary.badLines = diagnostics.BadLines();
      ShowLoadedImage(summary);
      m_bufferContents.LoadedFile(fileName, *filters, summary.badLines);
      ShowRangeChecksum();
      NoteRecentFile(fileName);
      m_romIdentity->IdentifyLoad(m_imageBuf, summary);
      // The operation that loaded it sends these bytes.
      if (OperationRunning()) LogLoadedData();
      return true;
    case LoadResult::Status::EmptyName:
      return false;
    case LoadResult::Status::IoFailed:
      ShowErrorBox(FileErrorText(fileName, result.error.code));
      return false;
  }
  return false;
}

void Tmain::ApplyRomType() { m_writerPage->ApplyRomType(); }

}  // namespace romwriter
