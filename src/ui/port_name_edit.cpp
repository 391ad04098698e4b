/*
 * Draws the port field's text elided in the middle while the field lacks focus, and keeps the
 * tooltip equal to the full text, so a long path stays readable.
 */
#include "ui/port_name_edit.h"

#include <QPainter>
#include <QStyleOptionFrame>

namespace romwriter {

PortNameEdit::PortNameEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { setToolTip(text); });
}

QRect PortNameEdit::textArea() const {
  // The margins QLineEdit itself keeps around its text.
  constexpr int kHorizontalMargin = 2;
  return contentsRect()
      .marginsRemoved(textMargins())
      .adjusted(kHorizontalMargin, 0, -kHorizontalMargin, 0);
}

QString PortNameEdit::shownText() const {
  if (hasFocus()) return text();
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, textArea().width());
}

void PortNameEdit::paintEvent(QPaintEvent* event) {
  const QString shown = shownText();
  // When nothing was elided, as when the field has focus or the text fits, the stock painting
  // keeps cursor and selection; otherwise only the frame and the elided text are drawn.
  if (shown == text()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  painter.drawText(textArea(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace romwriter
