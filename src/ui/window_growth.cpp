// The editor's grid in a grown window: the page's layout gives the grid the room, and this
// shares the extra width out between its columns.

#include <QHeaderView>
#include <QLayout>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "ui/editor_page.h"
#include "ui/grid_model.h"
#include "ui/string_grid.h"

namespace romwriter {
namespace {

constexpr int kFirstByteWidth = 23;
constexpr int kWidestByte = 32;
constexpr int kFirstAsciiWidth = 170;

}  // namespace

void EditorPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const QMargins margins = layout()->contentsMargins();
  const int gridWidth = width() - margins.left() - margins.right();
  // Extra width goes first to the byte columns, a pixel each for every 24 up to a width where
  // two digits stand well apart, then to the ASCII column.
  const int extra = std::max(0, gridWidth - kFirstGridWidth);
  const int byteWidth = std::min(kWidestByte, kFirstByteWidth + extra / 24);
  QHeaderView* columns = StringGrid1->horizontalHeader();
  for (int column = 0; column < GridModel::kByteColumns; ++column) {
    columns->resizeSection(column, byteWidth);
  }
  columns->resizeSection(
      GridModel::kAsciiColumn,
      kFirstAsciiWidth + extra - GridModel::kByteColumns * (byteWidth - kFirstByteWidth));
}

int EditorPage::VisibleRows() const {
  return StringGrid1->viewport()->height() / StringGrid1->verticalHeader()->defaultSectionSize();
}

}  // namespace romwriter
