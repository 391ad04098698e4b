#include "ui/page_scroll_area.h"

#include <QEvent>
#include <algorithm>

namespace romwriter {

PageScrollArea::PageScrollArea(QWidget* content, const char* name, Room room, QWidget* parent)
    : QScrollArea(parent), m_room(room) {
  setObjectName(QString::fromLatin1(name));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setWidget(content);
  // The controls inside take the focus; the area follows it to keep the focused one in view.
  setFocusPolicy(Qt::NoFocus);
  content->installEventFilter(this);
}

bool PageScrollArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, event);
}

// QScrollArea caps its wish at 36 × 24 lines of text; a page asks for its controls' room, so
// that nothing scrolls whenever the screen has that room.
QSize PageScrollArea::sizeHint() const {
  const int frame = 2 * frameWidth();
  QSize room = m_room == Room::Needed
                   ? widget()->minimumSizeHint()
                   : widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
  // Wrapped lines (the demo's banner) take the height they need at that width.
  if (widget()->hasHeightForWidth()) {
    room.setHeight(std::max(room.height(), widget()->heightForWidth(room.width())));
  }
  return room + QSize(frame, frame);
}

}  // namespace romwriter
