/*
 * Implements the address field. The text is parsed again with ParseAddressText on every query and
 * never cached, so value(), reading() and the red colour all follow whatever is typed. The spin
 * buttons and the Up and Down keys go through step, which adds to value() and stores the result
 * with setValue. setValue clamps the number and writes it as text, and the textChanged connection
 * then recolours the field and raises changed().
 */
#include "ui/spin_edit.h"

#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>
#include <algorithm>
#include <cctype>

#include "ui/number_text.h"

namespace romwriter {
namespace {

constexpr int kButtonWidth = 15;
constexpr std::int32_t kIncrement = 1;

QToolButton* MakeSpinButton(QWidget* parent, Qt::ArrowType arrow) {
  auto* button = new QToolButton(parent);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::ArrowCursor);
  return button;
}

}  // namespace

SpinEdit::SpinEdit(QWidget* parent)
    : QLineEdit(parent),
      m_upButton(MakeSpinButton(this, Qt::UpArrow)),
      m_downButton(MakeSpinButton(this, Qt::DownArrow)) {
  // Set before textChanged is connected, so construction raises no changed().
  setText(QStringLiteral("0000"));
  // The right margin keeps the text from running under the spin buttons.
  setTextMargins(0, 0, kButtonWidth, 0);
  connect(m_upButton, &QToolButton::clicked, this, [this] { step(kIncrement); });
  connect(m_downButton, &QToolButton::clicked, this, [this] { step(-kIncrement); });
  connect(this, &QLineEdit::textChanged, this, [this] {
    showWhetherAddress();
    emit changed();
  });
}

SpinEdit::Reading SpinEdit::reading() const {
  const std::optional<std::int32_t> value = ParseAddressText(text().toStdString());
  if (!value) return Reading::NoAddress;
  // With equal limits clamped returns its argument, so every parsed address then reads as Address.
  return clamped(*value) == *value ? Reading::Address : Reading::OutOfRange;
}

void SpinEdit::setMinValue(std::int32_t value) {
  m_minValue = value;
  showWhetherAddress();
}

void SpinEdit::setMaxValue(std::int32_t value) {
  m_maxValue = value;
  showWhetherAddress();
}

std::int32_t SpinEdit::value() const {
  return ParseAddressText(text().toStdString()).value_or(m_minValue);
}

void SpinEdit::showWhetherAddress() {
  QPalette shown;
  // Starts from a fresh palette on each call, so the red goes away again once the text holds an
  // address.
  if (!holdsAddress()) shown.setColor(QPalette::Text, Qt::red);
  setPalette(shown);
}

void SpinEdit::setValue(std::int32_t value) {
  // QLineEdit raises textChanged only for a text that differs, as the field's change
  // event must.
  setText(QString::fromStdString(AddressFieldText(clamped(value))));
}

std::int32_t SpinEdit::clamped(std::int32_t value) const {
  // Equal limits, as both start at 0, mean no limits at all.
  if (m_minValue == m_maxValue) return value;
  return std::clamp(value, m_minValue, m_maxValue);
}

void SpinEdit::step(std::int32_t delta) {
  // Widened to 64 bits so INT32_MAX plus 1 cannot overflow: it clamps back to INT32_MAX, and
  // setValue then clamps it into the limits.
  const std::int64_t next = std::int64_t{value()} + delta;
  setValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(next, INT32_MIN, INT32_MAX)));
}

bool SpinEdit::acceptsCharacter(QChar c) const {
  // Non-ASCII is refused first, since std::isxdigit on a value outside the unsigned char range is
  // undefined.
  if (c.unicode() >= 0x80) return false;
  if (std::isxdigit(c.unicode()) != 0) return true;
  if (QStringLiteral("xXhH$#+-").contains(c) || c == QLocale().decimalPoint().front()) return true;
  // Control characters other than carriage return pass, so Backspace and the Ctrl shortcuts still
  // reach the line edit.
  return c.unicode() < 0x20 && c != u'\r';
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
      step(kIncrement);
      return;
    case Qt::Key_Down:
      step(-kIncrement);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter is refused so the owner beeps.
      emit keyRefused();
      return;
    default:
      break;
  }
  const QString typed = event->text();
  // Keys with no text, such as modifiers or Home, go straight to the line edit.
  if (!typed.isEmpty() && !acceptsCharacter(typed.front())) {
    emit keyRefused();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  // The down button takes the odd pixel of an odd height.
  const int half = height() / 2;
  m_upButton->setGeometry(width() - kButtonWidth, 0, kButtonWidth, half);
  m_downButton->setGeometry(width() - kButtonWidth, half, kButtonWidth, height() - half);
}

}  // namespace romwriter
