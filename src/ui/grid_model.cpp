#include "ui/grid_model.h"

#include <QColor>
#include <algorithm>

#include <array>
#include <span>

#include "image/hex_text.h"
#include "ui/ascii_column.h"

namespace romwriter {
namespace {

// The differences a verify found, light enough to read the digits on.
const QColor kMarkedBackground(255, 196, 140);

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

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent), m_cells(static_cast<std::size_t>(kRows) * kColumns) {}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kRows; }

int GridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::BackgroundRole) {
    return isMarked(index.row(), index.column()) ? QVariant(kMarkedBackground) : QVariant();
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  return cellText(index.row(), index.column());
}

void GridModel::markAddresses(const std::vector<std::int32_t>& addresses) {
  m_marked = addresses;
  std::sort(m_marked.begin(), m_marked.end());
  emit dataChanged(index(0, 0), index(kRows - 1, kByteColumns - 1), {Qt::BackgroundRole});
}

bool GridModel::isMarked(int row, int column) const {
  if (column >= kByteColumns) return false;
  return std::binary_search(m_marked.begin(), m_marked.end(), row * kByteColumns + column);
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) {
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
  if (cell == text) return true;
  cell = text;
  emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
  emit cellEdited();
  return true;
}

void GridModel::showBytes(const ImageBuffer& image) {
  const std::array<QString, 256>& byteTexts = ByteTexts();
  for (int row = 0; row < kRows; ++row) {
    const std::span<const std::uint8_t> bytes(image.data() + row * kByteColumns, kByteColumns);
    for (int column = 0; column < kByteColumns; ++column) {
      m_cells[cellIndex(row, column)] = byteTexts[bytes[column]];
    }
    m_cells[cellIndex(row, kAsciiColumn)] = AsciiColumnText(bytes);
  }
  emit dataChanged(index(0, 0), index(kRows - 1, kColumns - 1), {Qt::DisplayRole, Qt::EditRole});
}

void GridModel::storeBytes(ImageBuffer& image) const {
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kByteColumns; ++column) {
      const QByteArray text = cellText(row, column).toUtf8();
      const std::string_view digits(text.constData(), static_cast<std::size_t>(text.size()));
      image[static_cast<std::size_t>(row * kByteColumns + column)] =
          static_cast<std::uint8_t>(HexTextToNumber(digits));
    }
  }
}

}  // namespace romwriter
