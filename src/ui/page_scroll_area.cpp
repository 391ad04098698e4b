#include "ui/page_scroll_area.h"

namespace romwriter {

PageScrollArea::PageScrollArea(QWidget* content, const char* name, QWidget* parent)
    : QScrollArea(parent) {
  setObjectName(QString::fromLatin1(name));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setWidget(content);
  // The controls inside take the focus; the area follows it to keep the focused one in view.
  setFocusPolicy(Qt::NoFocus);
}

// QScrollArea caps its wish at 36 × 24 lines of text; a page wants the room its controls need,
// so that nothing scrolls whenever the screen has that room.
QSize PageScrollArea::sizeHint() const {
  const int frame = 2 * frameWidth();
  return widget()->minimumSizeHint() + QSize(frame, frame);
}

}  // namespace romwriter
