#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <vector>

#include "image/image_buffer.h"

namespace romwriter {

class ImageEdits;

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

  // The cells of the addresses marked in `edits` show as edited.
  explicit GridModel(const ImageEdits& edits, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  const QString& cellText(int row, int column) const { return m_cells[cellIndex(row, column)]; }
  // The byte a byte cell's text stands for: the text read as "0x" followed by it, the low 8
  // bits kept, 0 for a text that is no hexadecimal number.
  static std::uint8_t ByteOfText(const QString& text);

  // Every byte cell as two upper-case hexadecimal digits and every ASCII cell anew.
  void showBytes(const ImageBuffer& image);
  // Every byte cell's byte (ByteOfText). The ASCII column is not read and the byte at 0x8000
  // is kept.
  void storeBytes(ImageBuffer& image) const;

  // Gives the byte cells of these addresses a background of their own (the differences a
  // verify found); an empty list clears the marks.
  void markAddresses(const std::vector<std::int32_t>& addresses);
  const std::vector<std::int32_t>& markedAddresses() const { return m_marked; }
  bool isMarked(int row, int column) const;

  // The chip addresses the last loaded file gave a byte, one flag each from 0; the byte cells
  // of the others are shaded. Empty shades nothing.
  void setDefinedAddresses(std::vector<bool> defined);
  bool isShaded(int row, int column) const;
  // The edited cells' marks are redrawn: some were taken away.
  void showEditMarks();

 signals:
  // A byte cell's text changed through setData: the user typed, filled, pasted or undid.
  void cellEdited(int address, const QString& before, const QString& after);

 private:
  QVariant background(int row, int column) const;
  // The row's ASCII cell anew from its byte cells, as they are typed.
  void showAsciiOfRow(int row);
  static std::size_t cellIndex(int row, int column) {
    return static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
  }

  const ImageEdits& m_edits;
  std::vector<QString> m_cells;
  std::vector<bool> m_defined;
  std::vector<std::int32_t> m_marked;  // ascending
};

}  // namespace romwriter
