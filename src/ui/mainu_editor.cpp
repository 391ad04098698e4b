/*
 * Keeps the image buffer and the hex grid in step, filters the keys typed into the grid, and saves
 * the buffer as a raw file. BufferToGrid fills the grid model from m_imageBuf and redraws the
 * editor. GridToBuffer copies the model back. Switching to the editor page pulls the buffer in,
 * leaving it pushes the edits back, and saving pushes them back before writing, so the file always
 * holds what the grid shows.
 */
#include <QTabWidget>

#include "image/io_error.h"
#include "image/raw_image_file.h"
#include "ui/dialogs.h"
#include "ui/grid_model.h"
#include "ui/mainu.h"
#include "ui/string_grid.h"

namespace romwriter {
namespace {

// Grid column numbers are one more than the model's, since the first byte column is grid column 1
// (see the wrap to column 1 below).
constexpr int kAsciiCol = GridModel::kAsciiColumn + 1;
constexpr int kLastByteCol = GridModel::kByteColumns;
constexpr int kLastRow = GridModel::kRows;
constexpr int kEditorPage = 1;

// Only upper-case letters count, so the caller upper-cases the key first.
bool IsHexDigit(QChar key) { return (key >= u'0' && key <= u'9') || (key >= u'A' && key <= u'F'); }

}  // namespace

void Tmain::BufferToGrid() {
  m_gridModel->showBytes(m_imageBuf);
  StringGrid1->refreshEditor();
}

void Tmain::GridToBuffer() { m_gridModel->storeBytes(m_imageBuf); }

void Tmain::StringGrid1KeyPress(QChar& key) {
  StringGrid& grid = *StringGrid1;
  if (grid.col() == kAsciiCol) {
    // An emptied key tells the grid to drop the keystroke, so the ASCII column cannot be typed
    // into.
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
      Beep();
      key = QChar();
      return;
    }
  }
  // Remembered after any move, so the next key can tell whether it lands in the same cell.
  LastCol = grid.col();
  LastRow = grid.row();
  // Lower-case digits are accepted and stored upper-case.
  key = key.toUpper();
  if (!IsHexDigit(key)) {
    Beep();
    key = QChar();
  }
}

void Tmain::PageControl1Change() {
  // Index 1 is the second tab added in CreateWriterPage.
  if (PageControl1->currentIndex() == kEditorPage) {
    BufferToGrid();
    StringGrid1->setFocus();
  } else {
    GridToBuffer();
  }
}

void Tmain::Button3Click() {
  const std::optional<QString> name = m_dialogs.chooseFileToSave(this);
  if (!name) return;
  // Grid edits reach the buffer before it is written, even when the user never left the editor
  // page.
  GridToBuffer();
  if (std::optional<IoError> error = WriteRawImageFile(name->toStdString(), m_imageBuf)) {
    ShowErrorBox(IoErrorText(error->code));
  }
}

}  // namespace romwriter
