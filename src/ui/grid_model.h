#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "image/image_buffer.h"

namespace romwriter {

// The editor grid's texts: 2,048 rows of 16 byte cells and the ASCII column, over the first
// 32 KiB of the image. The fixed row and column of the grid are the view's headers: the
// column headers " 0" to " F" and "          ASCII", the row labels 0000 to 7FF0.
class GridModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kRows = 2048;
  static constexpr int kByteColumns = 16;
  static constexpr int kAsciiColumn = kByteColumns;
  static constexpr int kColumns = kByteColumns + 1;

  explicit GridModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  const QString& cellText(int row, int column) const { return m_cells[cellIndex(row, column)]; }

  // Every byte cell as two upper-case hexadecimal digits and every ASCII cell anew.
  void showBytes(const ImageBuffer& image);
  // Every byte cell read as "0x" followed by its text, the low 8 bits kept, 0 for a text that
  // is no hexadecimal number. The ASCII column is not read and the byte at 0x8000 is kept.
  void storeBytes(ImageBuffer& image) const;

  // Gives the byte cells of these addresses a background of their own (the differences a
  // verify found); an empty list clears the marks.
  void markAddresses(const std::vector<std::int32_t>& addresses);
  const std::vector<std::int32_t>& markedAddresses() const { return m_marked; }
  bool isMarked(int row, int column) const;

 signals:
  // A byte cell's text was changed through setData, as the cell editor does.
  void cellEdited();

 private:
  static std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
  }

  std::vector<QString> m_cells;
  std::vector<std::int32_t> m_marked;  // ascending
};

}  // namespace romwriter
