#pragma once

#include <QScrollArea>

namespace romwriter {

// A page's controls in a scrolled area, so that the window fits a small screen at any scale
// (1280×800, or 1600×1000 at twice the scale) however many controls a page holds: the area
// asks for the room its controls need, or want, but needs little itself, and scrolls what does
// not fit.
class PageScrollArea final : public QScrollArea {
  Q_OBJECT

 public:
  // Needed: the controls' smallest room (the writer page, whose window opens at the form's
  // size). Wanted: their preferred room (the production dialog's lists).
  enum class Room { Needed, Wanted };

  PageScrollArea(QWidget* content, const char* name, Room room, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  // A change of the controls' room reaches the page's own layout: a scroll area keeps it to
  // itself otherwise.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Room m_room;
};

}  // namespace romwriter
