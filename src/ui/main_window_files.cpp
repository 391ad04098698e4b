// Files handed to the window other than by the file chooser: dropped on it, or picked again
// from the recent files.

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "image/rom_type.h"
#include "ui/address_filter_fields.h"
#include "ui/editor_page.h"
#include "ui/image_edits.h"
#include "ui/main_window.h"
#include "ui/page_controls.h"
#include "ui/recent_files.h"
#include "ui/ui_text.h"
#include "ui/writer_page.h"
#include "writer/load_range_check.h"

namespace romwriter {
namespace {

// One local file, the only thing that can become the image file's name.
std::optional<QString> DroppedFile(const QMimeData* data) {
  if (data == nullptr || data->urls().size() != 1 || !data->urls().front().isLocalFile()) {
    return std::nullopt;
  }
  return data->urls().front().toLocalFile();
}

}  // namespace

void Tmain::CreateRecentFilesButton() {
  m_recentFilesButton = MakeMenuButton(m_writerPage, "RecentFilesButton", UiText("履歴"));
  m_recentFilesButton->setToolTip(
      UiText("最近使ったイメージファイルから選びます（ライターとは通信しません）"));
  m_writerPage->AddBesideFileName(m_recentFilesButton);
  setAcceptDrops(true);
}

void Tmain::CreateLoadControls() {
  m_addressFilters = new AddressFilterFields(m_writerPage);
  m_writerPage->AddBesideFileFormat(m_addressFilters);
  m_writerPage->AddBesideFileName(m_addressFilters->SwapField());
  m_loadButton = MakeButton(m_writerPage, "LoadButton", UiText("読込"));
  m_loadButton->setToolTip(
      UiText("ファイルをオフセットと分割のとおりにバッファに読み込み、表示します（ライターとは通信"
             "しません）"));
  m_writerPage->AddBesideFileName(m_loadButton);
  connect(m_loadButton, &QPushButton::clicked, this, &Tmain::LoadButtonClick);
  // The checksum line says whether the buffer holds the file as named and placed.
  connect(m_addressFilters, &AddressFilterFields::changed, this, &Tmain::ShowRangeChecksum);
  connect(m_writerPage, &WriterPage::fileNameChanged, this, &Tmain::ShowRangeChecksum);
  // A chip read replaces the image; a load names its file once it has replaced it.
  connect(m_edits, &ImageEdits::imageReplaced, this, [this] {
    m_bufferContents.Forget();
    ShowRangeChecksum();
  });
}

// A file that misses the chip's range is asked about as before programming: Yes loads it again
// with the offset that brings it in, rather than showing a grid of 0xFF.
void Tmain::LoadButtonClick() {
  if (OperationRunning()) return;
  for (int load = 0; load < 2; ++load) {
    LoadDiagnostics diagnostics;
    LoadSummary summary;
    if (!LoadImageFile(diagnostics, summary)) return;
    if (load > 0 || !m_writerPage->RangeHoldsAddresses()) break;
    const std::int32_t start = StartAddress();
    const std::int32_t end = EndAddress();
    // A file that gave no byte at all has its summary on the status line already.
    if (!OffsetToRangeStart(summary, start) || FitOf(summary, start, end) != RangeFit::Missed) {
      break;
    }
    const std::int64_t chipBytes = RomCapacity(RomTypeText());
    if (!LoadAgainWithOffset(RangeMissedText(summary, start, end, chipBytes),
                             OffsetForMissedRange(summary, start, end, chipBytes))) {
      break;
    }
  }
  ShowPage(PageControl1->indexOf(m_editorPage));
}

void Tmain::ChooseImageFile(const QString& fileName) {
  m_writerPage->SetFileName(fileName);
  NoteRecentFile(fileName);
}

void Tmain::NoteRecentFile(const QString& fileName) {
  m_recentFiles = WithRecentFile(std::move(m_recentFiles), fileName.toStdString());
  ShowRecentFiles();
}

void Tmain::ShowRecentFiles() {
  QMenu* menu = m_recentFilesButton->menu();
  menu->clear();
  for (const std::string& file : m_recentFiles) {
    const QString name = QString::fromStdString(file);
    menu->addAction(name, this, [this, name] { ChooseImageFile(name); });
  }
  m_recentFilesButton->setEnabled(!m_recentFiles.empty());
}

QStringList Tmain::RecentFiles() const {
  QStringList files;
  for (const std::string& file : m_recentFiles) files << QString::fromStdString(file);
  return files;
}

void Tmain::dragEnterEvent(QDragEnterEvent* event) {
  if (DroppedFile(event->mimeData()) && PageControl1->isEnabled()) event->acceptProposedAction();
}

void Tmain::dropEvent(QDropEvent* event) {
  const std::optional<QString> file = DroppedFile(event->mimeData());
  if (!file || !PageControl1->isEnabled()) return;
  ChooseImageFile(*file);
  event->acceptProposedAction();
}

}  // namespace romwriter
