#pragma once

#include <QLineEdit>

namespace romwriter {

// The port box's text field. A device path too long for the narrow box is shown elided in
// the middle, so its start and its end stay readable ("/dev/…/ttyUSB0"), while the field has
// no focus; the full text is its tooltip and is there to edit once the field has the focus.
class PortNameEdit final : public QLineEdit {
  Q_OBJECT

 public:
  explicit PortNameEdit(QWidget* parent = nullptr);

  // What the field shows while it has no focus.
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect textArea() const;
};

}  // namespace romwriter
