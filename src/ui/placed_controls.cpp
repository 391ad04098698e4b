#include "ui/placed_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "ui/focused_wheel.h"
#include "ui/spin_edit.h"

namespace romwriter {

void Place(QWidget* control, int left, int top, int width, int height) {
  control->setGeometry(left, top, width, height);
}

QLabel* MakeLabel(QWidget* page, const QString& caption, int left, int top) {
  auto* label = new QLabel(caption, page);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QPushButton* MakeButton(QWidget* page, const char* name, const QString& caption, int left, int top,
                        int width, int height) {
  auto* button = new QPushButton(caption, page);
  button->setObjectName(name);
  // Enter presses the button that has the focus, as Space does.
  button->setAutoDefault(true);
  Place(button, left, top, width, height);
  return button;
}

QComboBox* MakeComboBox(QWidget* page, const char* name, const QStringList& items,
                        const QString& text, int left, int top, int width, int height) {
  auto* combo = new QComboBox(page);
  combo->setObjectName(name);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // A half-typed text must stay as typed: the ROM type box announces every change to the
  // writer, and a completion would send a type the user never chose.
  combo->setCompleter(nullptr);
  combo->addItems(items);
  combo->setEditText(text);
  FocusedWheel::InstallOn(combo);
  Place(combo, left, top, width, height);
  return combo;
}

QLineEdit* MakeReadOnlyEdit(QWidget* page, const char* name, int left, int top, int width,
                            int height) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  // A display, not a field: Tab passes it by, a click still lets its text be copied.
  edit->setFocusPolicy(Qt::ClickFocus);
  Place(edit, left, top, width, height);
  return edit;
}

SpinEdit* MakeSpinEdit(QWidget* page, const char* name, std::int32_t value, int left, int top) {
  auto* spin = new SpinEdit(page);
  spin->setObjectName(name);
  spin->setValue(value);
  Place(spin, left, top, 65, 22);
  return spin;
}

QProgressBar* MakeProgressBar(QWidget* page, const char* name, int left, int top) {
  auto* bar = new QProgressBar(page);
  bar->setObjectName(name);
  bar->setRange(0, 100);
  bar->setTextVisible(true);
  bar->hide();
  Place(bar, left, top, 457, 17);
  return bar;
}

}  // namespace romwriter
