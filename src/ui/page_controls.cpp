#include "ui/page_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include "ui/focused_wheel.h"
#include "ui/spin_edit.h"

namespace romwriter {
namespace {

// Room for a text in a line edit: its frame and the margins QLineEdit keeps around the text.
int WidthFor(const QLineEdit& edit, const QString& text) {
  constexpr int kFrameAndMargins = 12;
  const QMargins margins = edit.textMargins();
  return edit.fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() +
         kFrameAndMargins;
}

}  // namespace

QLabel* MakeLabel(QWidget* page, const QString& caption) { return new QLabel(caption, page); }

QPushButton* MakeButton(QWidget* page, const char* name, const QString& caption) {
  auto* button = new QPushButton(caption, page);
  button->setObjectName(name);
  // Enter presses the button that has the focus, as Space does.
  button->setAutoDefault(true);
  // A click leaves the focus where the user was, so that Enter afterwards does not press the
  // button again by surprise; Tab still reaches it.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

QToolButton* MakeMenuButton(QWidget* page, const char* name, const QString& caption) {
  auto* button = new QToolButton(page);
  button->setObjectName(name);
  button->setText(caption);
  button->setPopupMode(QToolButton::InstantPopup);
  button->setMenu(new QMenu(caption, button));
  // The style draws the arrow in the corner, over the end of a caption that fills the button.
  button->setMinimumWidth(
      button->sizeHint().width() +
      button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button));
  return button;
}

QComboBox* MakeComboBox(QWidget* page, const char* name, const QStringList& items,
                        const QString& text) {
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
  return combo;
}

QLineEdit* MakeReadOnlyEdit(QWidget* page, const char* name, const QString& widestText) {
  auto* edit = new QLineEdit(page);
  edit->setObjectName(name);
  edit->setReadOnly(true);
  // A display, not a field: Tab passes it by, a click still lets its text be copied.
  edit->setFocusPolicy(Qt::ClickFocus);
  edit->setMinimumWidth(WidthFor(*edit, widestText));
  edit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  return edit;
}

SpinEdit* MakeSpinEdit(QWidget* page, const char* name, std::int32_t value) {
  auto* spin = new SpinEdit(page);
  spin->setObjectName(name);
  spin->setValue(value);
  // The widest address the field is meant for, in any of the forms it takes.
  spin->setMinimumWidth(WidthFor(*spin, QStringLiteral("0x7FFF")));
  spin->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
  return spin;
}

QProgressBar* MakeProgressBar(QWidget* page, const char* name) {
  auto* bar = new QProgressBar(page);
  bar->setObjectName(name);
  bar->setRange(0, 100);
  bar->setTextVisible(true);
  // Hidden, it keeps its room, so the page does not jump when a transfer starts.
  QSizePolicy policy = bar->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  bar->setSizePolicy(policy);
  bar->hide();
  return bar;
}

}  // namespace romwriter
