#include "ui/editor_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <utility>

#include "image/format_choice.h"
#include "image/io_error.h"
#include "image/raw_image_file.h"
#include "image/record_image_file.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/grid_model.h"
#include "ui/image_edits.h"
#include "ui/page_controls.h"
#include "ui/string_grid.h"

namespace romwriter {
namespace {

constexpr int kAsciiCol = GridModel::kAsciiColumn + 1;
constexpr int kLastByteCol = GridModel::kByteColumns;
constexpr int kLastRow = GridModel::kRows;
constexpr int kGridFontPixels = 13;
constexpr int kGridMargin = 8;

bool IsHexDigit(QChar key) { return (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'F'); }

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
  StringGrid1->setMinimumSize(kFirstGridWidth, kFirstGridHeight);
  Button3 = MakeButton(this, "Button3", QStringLiteral("保存"));
  Button3->setToolTip(QStringLiteral(
      "バッファ全体をバイナリのイメージファイルとして保存します（ライターとは通信しません）"));
  connect(Button3, &QPushButton::clicked, this, &EditorPage::Button3Click);
  m_saveRecordsButton = MakeButton(this, "SaveRecordsButton", QStringLiteral("HEX/Sで保存"));
  m_saveRecordsButton->setToolTip(
      QStringLiteral("アドレス範囲をインテルHEXかSレコードで保存します。形式はファイル名の拡張子"
                     "で決まります（ライターとは通信しません）"));
  connect(m_saveRecordsButton, &QPushButton::clicked, this, &EditorPage::SaveRecordsClick);
  StringGrid1->setKeyPressHandler([this](QChar& key) { StringGrid1KeyPress(key); });
  connect(m_gridModel, &GridModel::cellEdited, &m_edits, &ImageEdits::mark);
  connect(&m_edits, &ImageEdits::marksCleared, m_gridModel, &GridModel::showEditMarks);
  WireEditorShortcuts();
  LayOutControls();
}

void EditorPage::LayOutControls() {
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button3);
  buttons->addWidget(m_saveRecordsButton);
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
  GridToBuffer();
  if (std::optional<IoError> error = WriteRawImageFile(name->toStdString(), m_imageBuf)) {
    ShowErrorBox(m_dialogs, window(), m_title, FileErrorText(*name, error->code));
    return false;
  }
  m_edits.forget();
  return true;
}

void EditorPage::SaveRecordsClick() {
  const std::optional<QString> name = m_dialogs.chooseFileToSave(window(), m_lastFileName());
  if (!name) return;
  const auto [start, end] = m_range();
  if (start < 0 || start > end) {
    ShowErrorBox(m_dialogs, window(), m_title, "保存する範囲がありません");
    return;
  }
  GridToBuffer();
  const std::string fileName = name->toStdString();
  const int format = FormatIndexForFileName(fileName);
  if (std::optional<IoError> error =
          WriteImageFile(fileName, format, m_imageBuf, static_cast<std::uint32_t>(start),
                         static_cast<std::uint32_t>(end))) {
    ShowErrorBox(m_dialogs, window(), m_title, FileErrorText(*name, error->code));
    return;
  }
  // A record file holds the range only: edits outside it are still not saved anywhere.
  if (format == kIntelHexItem || format == kSRecordItem) {
    m_edits.forget(start, end);
  } else {
    m_edits.forget();
  }
}

}  // namespace romwriter
