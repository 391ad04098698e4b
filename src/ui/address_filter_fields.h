#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>

#include "image/address_filters.h"

class QComboBox;
class QLineEdit;

namespace romwriter {

// The offset and split of the image file, beside its name: how the file's addresses are
// changed before its bytes are placed, as romwriter-cli's --offset and --split.
class AddressFilterFields final : public QWidget {
  Q_OBJECT

 public:
  explicit AddressFilterFields(QWidget* parent = nullptr);

  // What the fields ask for; none while the offset's text is no number (an empty field is no
  // offset).
  std::optional<AddressFilters> Filters() const;
  // Shows an offset that an operation found for the file.
  void SetOffset(std::int64_t offset);

  // As the settings file keeps them: the offset as typed, the split as "2:1" or empty.
  QString OffsetText() const;
  void SetOffsetText(const QString& text);
  QString SplitText() const;
  // A text that names no split chooses none.
  void SetSplitText(const QString& text);

 signals:
  void changed();

 private:
  void ShowOffsetValidity();

  QLineEdit* m_offset;
  QComboBox* m_split;
};

// "オフセット -0xE000 分割 2:1", the filters that change anything; empty for none.
QString AddressFiltersText(const AddressFilters& filters);

}  // namespace romwriter
