#include "ui/editor_page.h"

#include <QPushButton>

#include "image/io_error.h"
#include "image/raw_image_file.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/grid_model.h"
#include "ui/placed_controls.h"
#include "ui/string_grid.h"

namespace romwriter {
namespace {

constexpr int kAsciiCol = GridModel::kAsciiColumn + 1;
constexpr int kLastByteCol = GridModel::kByteColumns;
constexpr int kLastRow = GridModel::kRows;
constexpr int kGridFontPixels = 13;

bool IsHexDigit(QChar key) { return (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'F'); }

}  // namespace

EditorPage::EditorPage(ImageBuffer& image, Dialogs& dialogs, const std::string& title,
                       QWidget* parent)
    : QWidget(parent),
      m_imageBuf(image),
      m_dialogs(dialogs),
      m_title(title),
      m_gridModel(new GridModel(this)) {
  setObjectName(QStringLiteral("TabSheet3"));
  StringGrid1 = new StringGrid(*m_gridModel, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setFont(FixedJapaneseFont(kGridFontPixels));
  Place(StringGrid1, 8, 8, 617, 353);
  Button3 = MakeButton(this, "Button3", QStringLiteral("保存"), 8, 376, 75, 25);
  connect(Button3, &QPushButton::clicked, this, &EditorPage::Button3Click);
  StringGrid1->setKeyPressHandler([this](QChar& key) { StringGrid1KeyPress(key); });
}

void EditorPage::BufferToGrid() {
  m_gridModel->showBytes(m_imageBuf);
  StringGrid1->refreshEditor();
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
  if (!IsHexDigit(key)) {
    m_dialogs.beep();
    key = QChar();
  }
}

void EditorPage::FocusGrid() { StringGrid1->setFocus(); }

void EditorPage::Button3Click() {
  const std::optional<QString> name = m_dialogs.chooseFileToSave(window());
  if (!name) return;
  GridToBuffer();
  if (std::optional<IoError> error = WriteRawImageFile(name->toStdString(), m_imageBuf)) {
    ShowErrorBox(m_dialogs, window(), m_title, IoErrorText(error->code));
  }
}

}  // namespace romwriter
