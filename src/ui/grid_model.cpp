/*
 * Holds the editor grid as text: kRows rows of kByteColumns hex byte cells plus one ASCII column,
 * kept as a flat vector of strings. showBytes fills the cells from an image buffer and storeBytes
 * parses them back into one. Between those two calls, edits stay in the cells. setData takes one
 * edit, rebuilds that row's ASCII text and emits cellEdited with the address and both texts. Cell
 * backgrounds come from three sources at paint time: the sorted verify marks, the shared
 * ImageEdits marks and the defined-address flags.
 */
#include "ui/grid_model.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "image/hex_text.h"
#include "ui/ascii_column.h"
#include "ui/image_edits.h"

namespace romwriter {
namespace {

// The differences a verify found, light enough to read the digits on.
const QColor kMarkedBackground(255, 196, 140);
// Bytes edited and not yet saved.
const QColor kEditedBackground(0xFF, 0xE8, 0x90);
// Addresses the loaded file gave no byte.
const QColor kUndefinedBackground(0xD8, 0xD8, 0xD8);

// Built once, on the first call. Byte 10 gives "0A", the same text HexText writes, so loaded cells
// and edited cells look alike.
const std::array<QString, 256>& ByteTexts() {
  static const std::array<QString, 256> texts = [] {
    std::array<QString, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
      table[byte] = QStringLiteral("%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
    }
    return table;
  }();
  return texts;
}

}  // namespace

// m_edits is kept by reference and read at paint time, so the ImageEdits must outlive the model.
// The cells start as empty strings.
GridModel::GridModel(const ImageEdits& edits, QObject* parent)
    : QAbstractTableModel(parent),
      m_edits(edits),
      m_cells(static_cast<std::size_t>(kRows) * kColumns) {}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRows; }

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // A background is answered for every cell; the text is the same for display and for editing.
  if (role == Qt::BackgroundRole) return background(index.row(), index.column());
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return cellText(index.row(), index.column());
}

// A verify's difference shows over an edit's mark, and both over what the file left out.
QVariant GridModel::background(int row, int column) const {
  if (isMarked(row, column)) return kMarkedBackground;
  if (column < kByteColumns && m_edits.isMarked(row * kByteColumns + column)) {
    return kEditedBackground;
  }
  if (isShaded(row, column)) return kUndefinedBackground;
  return {};
}

void GridModel::markAddresses(const std::vector<std::int32_t>& addresses) {
  // The copy is sorted so that isMarked can use binary_search and StepToDifference can use
  // upper_bound and lower_bound. An empty list clears every mark, and only the byte columns are
  // repainted.
  m_marked = addresses;
  std::sort(m_marked.begin(), m_marked.end());
  emit dataChanged(index(0, 0), index(kRows - 1, kByteColumns - 1), {Qt::BackgroundRole});
}

bool GridModel::isMarked(int row, int column) const {
  if (column >= kByteColumns) return false;
  // Rows and columns count from 0 here: row 1, column 2 is address kByteColumns + 2.
  return std::binary_search(m_marked.begin(), m_marked.end(), row * kByteColumns + column);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) {
    // Each row header is the row's first address in four upper-case hex digits; each column header
    // is a blank and one hex digit.
    return QStringLiteral("%1").arg(section * kByteColumns, 4, 16, QChar(u'0')).toUpper();
  }
  if (section == kAsciiColumn) return QStringLiteral("          ASCII");
  return QStringLiteral(" %1").arg(section, 1, 16).toUpper();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The ASCII column is shown only; it is never read back.
  if (index.column() == kAsciiColumn) return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || index.column() == kAsciiColumn) return false;
  QString& cell = m_cells[cellIndex(index.row(), index.column())];
  const QString text = value.toString();
  // The same text returns true with no signal, so it adds no history step and no edit mark.
  if (cell == text) return true;
  const QString before = std::exchange(cell, text);
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::BackgroundRole});
  // The row's ASCII text is rebuilt before cellEdited, so listeners see the row complete.
  showAsciiOfRow(index.row());
  // Carries the 0-based address and both texts; the history and ImageEdits listen for it.
  emit cellEdited(index.row() * kByteColumns + index.column(), before, text);
  return true;
}

void GridModel::showAsciiOfRow(int row) {
  std::array<std::uint8_t, kByteColumns> bytes{};
  for (int column = 0; column < kByteColumns; ++column) {
    // The ASCII text follows the cells' text, not the buffer.
    bytes[static_cast<std::size_t>(column)] = ByteOfText(cellText(row, column));
  }
  m_cells[cellIndex(row, kAsciiColumn)] = AsciiColumnText(bytes);
  const QModelIndex ascii = index(row, kAsciiColumn);
  emit dataChanged(ascii, ascii, {Qt::DisplayRole});
}

void GridModel::showBytes(const ImageBuffer& image) {
  const std::array<QString, 256>& byteTexts = ByteTexts();
  for (int row = 0; row < kRows; ++row) {
    const std::span<const std::uint8_t> bytes(image.data() + row * kByteColumns, kByteColumns);
    for (int column = 0; column < kByteColumns; ++column) {
      // Cells are written directly, without setData, so a load emits no cellEdited: it neither
      // marks edits nor enters the history. One dataChanged covers the whole grid.
      m_cells[cellIndex(row, column)] = byteTexts[bytes[column]];
    }
    m_cells[cellIndex(row, kAsciiColumn)] = AsciiColumnText(bytes);
  }
  emit dataChanged(index(0, 0), index(kRows - 1, kColumns - 1), {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::setDefinedAddresses(std::vector<bool> defined) {
  m_defined = std::move(defined);
  emit dataChanged(index(0, 0), index(kRows - 1, kColumns - 1), {Qt::BackgroundRole});
}

bool GridModel::isShaded(int row, int column) const {
  if (column >= kByteColumns) return false;
  const auto address = static_cast<std::size_t>(row * kByteColumns + column);
  // A list shorter than the grid leaves the rest unshaded, and an empty list shades nothing, which
  // is what imageReplaced sets.
  return address < m_defined.size() && !m_defined[address];
}

void GridModel::showEditMarks() {
  // Edit colours are asked of ImageEdits at paint time, so a repaint is all a change of marks
  // needs.
  emit dataChanged(index(0, 0), index(kRows - 1, kByteColumns - 1), {Qt::BackgroundRole});
}

std::uint8_t GridModel::ByteOfText(const QString& text) {
  // The number HexTextToNumber reads from the text is narrowed to eight bits.
  const QByteArray digits = text.toUtf8();
  return static_cast<std::uint8_t>(HexTextToNumber(
      std::string_view(digits.constData(), static_cast<std::size_t>(digits.size()))));
}

void GridModel::storeBytes(ImageBuffer& image) const {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kByteColumns; ++column) {
      // Only the byte columns are read back; within this model, the buffer changes only here and
      // not as cells are edited.
      image[static_cast<std::size_t>(row * kByteColumns + column)] =
          ByteOfText(cellText(row, column));
    }
  }
}

}  // namespace romwriter
