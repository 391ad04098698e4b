#pragma once

#include <QObject>

class QWidget;

namespace romwriter {

// Lets a control take mouse-wheel turns only while it has the focus, as the writer's users
// know from their platform. Without it a wheel turned over the ROM type box on the way down
// the page picks another chip, resets the address range and contacts the writer.
class FocusedWheel : public QObject {
  Q_OBJECT

 public:
  static void InstallOn(QWidget* control);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace romwriter
