// A window that grows: it opens at its first size, which is also the smallest at which every
// control stays reachable. Larger, the page control fills it, the writer page's controls keep
// their places (its status line keeps to the foot), and the editor's grid takes the room.

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "ui/editor_page.h"
#include "ui/grid_model.h"
#include "ui/main_window.h"
#include "ui/string_grid.h"

namespace romwriter {
namespace {

// The page control's margins in the window, and the grid's on its page, as first laid out.
constexpr int kPageControlLeft = 8;
constexpr int kPageControlTop = 8;
constexpr int kPageControlRightMargin = 9;
constexpr int kPageControlBottomMargin = 16;
constexpr int kGridMargin = 8;
constexpr int kGridBottomMargin = 52;  // the buttons' row below the grid
constexpr int kButtonsFromBottom = 37;

constexpr int kFirstGridWidth = 617;
constexpr int kFirstByteWidth = 23;
constexpr int kWidestByte = 32;
constexpr int kFirstAsciiWidth = 170;

}  // namespace

void Tmain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PageControl1->setGeometry(kPageControlLeft, kPageControlTop,
                            width() - kPageControlLeft - kPageControlRightMargin,
                            height() - kPageControlTop - kPageControlBottomMargin);
}

void EditorPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int gridWidth = width() - 2 * kGridMargin;
  StringGrid1->setGeometry(kGridMargin, kGridMargin, gridWidth,
                           height() - kGridMargin - kGridBottomMargin);
  const int buttonsTop = height() - kButtonsFromBottom;
  for (QWidget* button :
       std::initializer_list<QWidget*>{Button3, m_saveRecordsButton, m_editMenuButton}) {
    button->move(button->x(), buttonsTop);
  }
  m_cursorLabel->move(m_cursorLabel->x(), buttonsTop + 4);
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
