#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "image/address_filters.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace romwriter {

// The byte swap, offset and split of the image file, beside its name: how the file's addresses
// are changed before its bytes are placed, as romwriter-cli's --swap, --offset and --split.
class AddressFilterFields final : public QWidget {
  Q_OBJECT

 public:
  explicit AddressFilterFields(QWidget* parent = nullptr);

  // What the fields ask for; none while the offset's text is no number (an empty field is no
  // offset).
  std::optional<AddressFilters> Filters() const;
  // Shows an offset that an operation found for the file.
  void SetOffset(std::int64_t offset);

  // The swap's tick, for the page to place where its row has room: the offset and the split
  // already take the width of theirs.
  QWidget* SwapField() const;

  // As the settings file keeps them: the swap as a tick, the offset as typed, the split as "2:1"
  // or empty.
  bool Swap() const;
  void SetSwap(bool swap);
  QString OffsetText() const;
  void SetOffsetText(const QString& text);
  QString SplitText() const;
  // A text that names no split chooses none.
  void SetSplitText(const QString& text);

 signals:
  void changed();

 private:
  void ShowOffsetValidity();

  QCheckBox* m_swap;
  QLineEdit* m_offset;
  QComboBox* m_split;
};

// "入替 オフセット -0xE000 分割 2:1", the filters that change anything; empty for none.
QString AddressFiltersText(const AddressFilters& filters);

}  // namespace romwriter
