#pragma once

#include <QScrollArea>

namespace romwriter {

// A page's controls in a scrolled area, so that the window fits a small screen at any scale
// (1280×800, or 1600×1000 at twice the scale) however many controls a page holds: the area
// asks for the room its controls need, but needs little itself, and scrolls what does not fit.
class PageScrollArea final : public QScrollArea {
  Q_OBJECT

 public:
  PageScrollArea(QWidget* content, const char* name, QWidget* parent = nullptr);

  QSize sizeHint() const override;
};

}  // namespace romwriter
