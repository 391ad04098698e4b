#include "ui/editor_page.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

#include "image/format_choice.h"
#include "image/io_error.h"
#include "image/chip_dump_file.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/grid_model.h"
#include "ui/image_edits.h"
#include "ui/number_text.h"
#include "ui/page_controls.h"
#include "ui/string_grid.h"
#include "ui/ui_text.h"

namespace romwriter {
namespace {

constexpr int kAsciiCol = GridModel::kAsciiColumn + 1;
constexpr int kLastByteCol = GridModel::kByteColumns;
constexpr int kLastRow = GridModel::kRows;
constexpr int kGridFontPixels = 13;
constexpr int kGridMargin = 8;
constexpr std::int32_t kGridBytes = GridModel::kRows * GridModel::kByteColumns;

// What the grid hands on for the Delete key.
constexpr char16_t kDeleteKey = u'\x7f';

bool IsHexDigit(QChar key) { return (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'F'); }

// "保存しました: /path/a.hex インテルＨＥＸ 0x0000～0x7FFF", for the log.
QString SavedText(const QString& name, int format, std::int32_t first, std::int32_t last,
                  DumpShape shape) {
  const QString from = QString::fromStdString(HexDisplayText(first));
  const QString to = QString::fromStdString(HexDisplayText(last));
  if (format != kIntelHexItem && format != kSRecordItem) {
    if (shape == DumpShape::ChipSize) {
      return UiText("保存しました: %1 バイナリ %2バイト %3～%4")
          .arg(name, QString::number(last - first + 1), from, to);
    }
    return UiText("保存しました: %1 バイナリ %2バイト").arg(name, QString::number(kImageBufSize));
  }
  return (format == kIntelHexItem ? UiText("保存しました: %1 インテルＨＥＸ %2～%3")
                                  : UiText("保存しました: %1 モトローラＳ %2～%3"))
      .arg(name, from, to);
}

}  // namespace

EditorPage::EditorPage(ImageBuffer& image, ImageEdits& edits, Dialogs& dialogs,
                       const std::string& title, std::function<QString()> lastFileName,
                       QWidget* parent)
    : QWidget(parent),
      m_imageBuf(image),
      m_edits(edits),
      m_dialogs(dialogs),
      m_title(title),
      m_lastFileName(std::move(lastFileName)),
      m_gridModel(new GridModel(edits, this)) {
  setObjectName(QStringLiteral("TabSheet3"));
  StringGrid1 = new StringGrid(*m_gridModel, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setFont(FixedJapaneseFont(kGridFontPixels));
  StringGrid1->setMinimumSize(kFirstGridWidth, kSmallestGridHeight);
  Button3 = MakeButton(this, "Button3", UiText("保存"));
  Button3->setToolTip(
      UiText("バッファ全体（0000～7FFF）を保存します。形式はファイル名の拡張子で決まり、"
             ".hex などはインテルHEX、.s19・.mot などはSレコード、それ以外はバイナリの"
             "イメージファイルです（ライターとは通信しません）"));
  connect(Button3, &QPushButton::clicked, this, &EditorPage::Button3Click);
  m_saveRecordsButton = MakeButton(this, "SaveRecordsButton", UiText("HEX/Sで保存"));
  m_saveRecordsButton->setToolTip(
      UiText("アドレス範囲をインテルHEXかSレコードで保存します。形式はファイル名の拡張子"
             "で決まります（ライターとは通信しません）"));
  connect(m_saveRecordsButton, &QPushButton::clicked, this, &EditorPage::SaveRecordsClick);
  m_saveChipSizeButton = MakeButton(this, "SaveChipSizeButton", UiText("ROMサイズで保存"));
  m_saveChipSizeButton->setToolTip(
      UiText("アドレス範囲のバイトだけを保存します（2764 全体なら 8192 バイト）。読み出したROMの"
             "ダンプとして他のダンプと比べられます。.hex や .s19 の名前ならその形式です"
             "（ライターとは通信しません）"));
  connect(m_saveChipSizeButton, &QPushButton::clicked, this, &EditorPage::SaveChipSizeClick);
  StringGrid1->setKeyPressHandler([this](QChar& key) { StringGrid1KeyPress(key); });
  connect(m_gridModel, &GridModel::cellEdited, this,
          [this](int address, const QString&, const QString& after) {
            m_edits.noteCell(address, GridModel::ByteOfText(after));
            emit edited();
          });
  connect(&m_edits, &ImageEdits::marksChanged, m_gridModel, &GridModel::showEditMarks);
  // A new image came from elsewhere than the file whose gaps the shading showed.
  connect(&m_edits, &ImageEdits::imageReplaced, this,
          [this] { m_gridModel->setDefinedAddresses({}); });
  WireEditorShortcuts();
  LayOutControls();
}

void EditorPage::LayOutControls() {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button3);
  buttons->addWidget(m_saveRecordsButton);
  buttons->addWidget(m_saveChipSizeButton);
  buttons->addWidget(m_editMenuButton);
  buttons->addSpacing(kGridMargin);
  buttons->addWidget(m_cursorLabel, 1);
  auto* page = new QVBoxLayout(this);
  page->setContentsMargins(kGridMargin, kGridMargin, kGridMargin, kGridMargin);
  page->addWidget(StringGrid1, 1);
  page->addLayout(buttons);
}

void EditorPage::MarkDifferences(const std::vector<std::int32_t>& addresses) {
  m_gridModel->markAddresses(addresses);
  // F3 goes on with what the user asked for last: these differences now, not a search.
  if (!addresses.empty()) m_findPattern.clear();
}

void EditorPage::StepToDifference(int direction) {
  const std::vector<std::int32_t>& marked = m_gridModel->markedAddresses();
  if (marked.empty()) return;
  const std::int32_t here = (StringGrid1->row() - 1) * GridModel::kByteColumns +
                            std::min(StringGrid1->col(), kLastByteCol) - 1;
  std::int32_t target = 0;
  if (direction > 0) {
    const auto next = std::upper_bound(marked.begin(), marked.end(), here);
    target = next == marked.end() ? marked.front() : *next;
  } else {
    const auto next = std::lower_bound(marked.begin(), marked.end(), here);
    target = next == marked.begin() ? marked.back() : *std::prev(next);
  }
  StringGrid1->setCurrentCell(target % GridModel::kByteColumns + 1,
                              target / GridModel::kByteColumns + 1);
}

void EditorPage::BufferToGrid() {
  m_gridModel->showBytes(m_imageBuf);
  StringGrid1->refreshEditor();
  ShowCursor();
}

void EditorPage::GridToBuffer() { m_gridModel->storeBytes(m_imageBuf); }

void EditorPage::StringGrid1KeyPress(QChar& key) {
  StringGrid& grid = *StringGrid1;
  if (grid.col() == kAsciiCol) {
    key = QChar();
    return;
  }
  if (key == u'\t') return;
  if (key == u'\b' || key == kDeleteKey) {
    // An emptied cell would be stored as 0x00 without the user having typed it: the cell gets
    // its byte back instead, and the next digit goes into it again.
    grid.restoreCell();
    LastCol = 0;
    LastRow = 0;
    key = QChar();
    return;
  }
  const int col = grid.col();
  const int row = grid.row();
  // A cell that already holds two digits hands the next digit on to the following cell, so
  // a stream of digits fills the grid two by two.
  if (col == LastCol && row == LastRow && grid.cellText(col, row).size() >= 2) {
    if (col < kLastByteCol) {
      grid.setCurrentCell(col + 1, row);
    } else if (row < kLastRow) {
      grid.setCurrentCell(1, row + 1);
    } else {
      m_dialogs.beep();
      key = QChar();
      return;
    }
  }
  LastCol = grid.col();
  LastRow = grid.row();
  key = key.toUpper();
  if (!IsHexDigit(key) || grid.editorIsFull()) {
    m_dialogs.beep();
    key = QChar();
  }
}

void EditorPage::FocusGrid() { StringGrid1->setFocus(); }

void EditorPage::ShowDefinedAddresses(std::vector<bool> defined) {
  defined.resize(kLastRow * kLastByteCol);
  m_gridModel->setDefinedAddresses(std::move(defined));
}

bool EditorPage::IsShaded(int col, int row) const {
  return m_gridModel->isShaded(row - 1, col - 1);
}

void EditorPage::Button3Click() { SaveImage(); }

bool EditorPage::SaveImage() {
  const std::optional<QString> name = m_dialogs.chooseFileToSave(window(), m_lastFileName());
  if (!name) return false;
  return SaveAs(*name, FormatIndexForFileName(name->toStdString()), 0, kGridBytes - 1);
}

bool EditorPage::RangeToSave(std::int32_t& first, std::int32_t& last) {
  std::tie(first, last) = m_range();
  if (first >= 0 && first <= last) return true;
  ShowErrorBox(m_dialogs, window(), m_title, Translate("保存する範囲がありません"));
  return false;
}

void EditorPage::SaveRecordsClick() {
  const std::optional<QString> name = m_dialogs.chooseFileToSave(window(), m_lastFileName());
  if (!name) return;
  std::int32_t start = 0;
  std::int32_t end = 0;
  if (!RangeToSave(start, end)) return;
  std::optional<int> format = FormatIndexForFileName(name->toStdString());
  // A name without an extension says nothing of the format; it is not taken as raw.
  if (QFileInfo(*name).suffix().isEmpty()) {
    format = m_dialogs.chooseRecordFormat(
        window(), QString::fromStdString(m_title),
        UiText("「%1」には拡張子がありません。\nどの形式で保存しますか？").arg(*name));
  }
  if (!format) {
    ShowLine(UiText("中止しました"));
    return;
  }
  SaveAs(*name, *format, start, end);
}

void EditorPage::SaveChipSizeClick() {
  std::int32_t start = 0;
  std::int32_t end = 0;
  if (!RangeToSave(start, end)) return;
  const QString fileName = (m_romType ? m_romType() : QString()) + QStringLiteral(".bin");
  const QString last = m_lastFileName();
  const QString proposal = last.isEmpty() ? fileName : QFileInfo(last).dir().filePath(fileName);
  const std::optional<QString> name = m_dialogs.chooseFileToSaveAs(window(), proposal);
  if (!name) return;
  SaveAs(*name, FormatIndexForFileName(name->toStdString()), start, end, DumpShape::ChipSize);
}

// Writes the grid into the buffer, then `first` to `last` of it as a file of `format`: records
// hold that range only, a raw image file the whole buffer or, as a chip is saved, the range.
bool EditorPage::SaveAs(const QString& name, int format, std::int32_t first, std::int32_t last,
                        DumpShape shape) {
  GridToBuffer();
  if (std::optional<IoError> error =
          WriteChipDump(name.toStdString(), format, m_imageBuf, static_cast<std::uint32_t>(first),
                        static_cast<std::uint32_t>(last), shape)) {
    ShowErrorBox(m_dialogs, window(), m_title, FileErrorText(name, error->code));
    return false;
  }
  const bool records = format == kIntelHexItem || format == kSRecordItem;
  // A file of the range holds the range only: edits outside it are still not saved anywhere.
  if (records || shape == DumpShape::ChipSize) {
    m_edits.forget(first, last);
  } else {
    m_edits.forget();
  }
  // Undo then goes back to what was saved, not past it within the cell being typed into.
  m_history.EndTyping();
  emit saved(SavedText(name, format, first, last, shape));
  return true;
}

}  // namespace romwriter
