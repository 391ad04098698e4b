#pragma once

#include <QLineEdit>
#include <cstdint>

class QToolButton;

namespace romwriter {

// An address field with spin buttons: the value is the text read as an address, hexadecimal
// unless marked decimal (ParseAddressText), and the field shows its values in hexadecimal. A
// text that is no address, or an address outside the limits, is shown in red and stays as
// typed, never moved to another number: reading() tells, and value() of a text that is no
// address is the lower limit, for stepping only. Assignments are clamped into the limits except
// while both limits are equal, and only what an address can be written with (hexadecimal
// digits, the marks "0x", "$", "h", "#" and "d", signs, the decimal separator) and control keys
// other than Enter may be typed. changed() is raised whenever the text really changes, by the
// user or the program.
class SpinEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit SpinEdit(QWidget* parent = nullptr);

  std::int32_t minValue() const { return m_minValue; }
  std::int32_t maxValue() const { return m_maxValue; }
  // Setting a limit changes neither the text nor the value, only whether it is shown in red.
  void setMinValue(std::int32_t value);
  void setMaxValue(std::int32_t value);

  enum class Reading { Address, NoAddress, OutOfRange };
  Reading reading() const;
  // An address within the limits.
  bool holdsAddress() const { return reading() == Reading::Address; }
  std::int32_t value() const;
  void setValue(std::int32_t value);

 signals:
  void changed();
  // A key that the field does not take; the owner beeps.
  void keyRefused();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::int32_t clamped(std::int32_t value) const;
  void step(std::int32_t delta);
  bool acceptsCharacter(QChar c) const;
  void showWhetherAddress();

  std::int32_t m_minValue = 0;
  std::int32_t m_maxValue = 0;
  QToolButton* m_upButton;
  QToolButton* m_downButton;
};

}  // namespace romwriter
