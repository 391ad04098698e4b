#include "ui/focused_wheel.h"

#include <QEvent>
#include <QWidget>

namespace romwriter {

void FocusedWheel::InstallOn(QWidget* control) {
  control->setFocusPolicy(Qt::StrongFocus);
  control->installEventFilter(new FocusedWheel(control));
}

bool FocusedWheel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Wheel) return false;
  auto* control = static_cast<QWidget*>(watched);
  if (control->hasFocus()) return false;
  // Passed on to the page instead, so that the wheel does nothing here.
  event->ignore();
  return true;
}

}  // namespace romwriter
