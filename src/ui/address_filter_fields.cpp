/*
 * Builds the offset field and split choice as one row, plus a swap tick box that the page places
 * elsewhere, and turns their state into an AddressFilters value. The offset is read by the
 * window's address rule, with a blank field meaning zero. The split combo's first item means no
 * split, and each later item stands for one kSplits entry. Any edit to any of the three emits
 * changed; an offset that does not parse turns red, and Filters then gives nothing. The text
 * getters and setters carry the fields to and from the settings file.
 */
#include "ui/address_filter_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "image/load_summary.h"
#include "ui/address_rule.h"
#include "ui/number_text.h"
#include "ui/page_controls.h"
#include "ui/ui_text.h"

namespace romwriter {
namespace {

// The split's items after "なし": width and index, as srec_cat -split W I.
constexpr std::pair<int, int> kSplits[] = {{2, 0}, {2, 1}, {4, 0}, {4, 1}, {4, 2}, {4, 3}};

// The combo items and the summary share this form, so SetSplitText can find by text what SplitText
// saved: width 4 and index 2 give "4:2".
QString SplitItemText(int width, int index) {
  return QStringLiteral("%1:%2").arg(width).arg(index);
}

// Blank text counts as offset 0, not as a failure; otherwise the 32-bit parse result is widened,
// and text the parse refuses gives nothing.
std::optional<std::int64_t> OffsetOf(const QString& text) {
  if (text.trimmed().isEmpty()) return 0;
  const std::optional<std::int32_t> value = ParseAddressText(text.toStdString());
  if (!value) return std::nullopt;
  return *value;
}

}  // namespace

AddressFilterFields::AddressFilterFields(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AddressFilterFields"));
  // The tick box is not added to this widget's row; SwapField hands it to the page.
  m_swap = new QCheckBox(UiText("入替"), this);
  m_swap->setObjectName(QStringLiteral("SwapCheckBox"));
  m_swap->setToolTip(
      UiText("偶数・奇数番地のバイトを入れ替えます: 16ビットの語のバイト順が"
             "逆のファイル（オフセットの前）（ライターとは通信しません）"));
  m_offset = new QLineEdit(this);
  m_offset->setObjectName(QStringLiteral("OffsetEdit"));
  m_offset->setPlaceholderText(QStringLiteral("0"));
  constexpr int kFrame = 12;
  m_offset->setMaximumWidth(
      m_offset->fontMetrics().horizontalAdvance(QStringLiteral("-0x00000000")) + kFrame);
  // Item 0 is the no-split choice, so item i above 0 stands for kSplits[i - 1].
  QStringList splits{UiText("なし")};
  for (const auto& [width, index] : kSplits) splits << SplitItemText(width, index);
  m_split = MakeComboBox(this, "SplitComboBox", splits, splits.front());
  m_split->setEditable(false);
  m_split->setCurrentIndex(0);
  m_offset->setToolTip(
      UiText("ファイルの各アドレスに足す数、-E000 のように負も可: %1（ライターとは通信しません）")
          .arg(AddressRuleText()));
  m_split->setToolTip(
      UiText("16/32ビットのボードの偶数・奇数ROM: アドレスを幅で割った余りが番号のバイトだけを、"
             "アドレス÷幅に置きます（オフセットのあと）"));

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(MakeLabel(this, UiText("オフセット")));
  row->addWidget(m_offset);
  row->addWidget(MakeLabel(this, UiText("分割")));
  row->addWidget(m_split);

  // Each keystroke recolours the field and reports a change, even when the new text does not
  // parse.
  connect(m_offset, &QLineEdit::textChanged, this, [this] {
    ShowOffsetValidity();
    emit changed();
  });
  connect(m_split, &QComboBox::currentIndexChanged, this, &AddressFilterFields::changed);
  connect(m_swap, &QCheckBox::toggled, this, &AddressFilterFields::changed);
}

std::optional<AddressFilters> AddressFilterFields::Filters() const {
  const std::optional<std::int64_t> offset = OffsetOf(m_offset->text());
  if (!offset) return std::nullopt;
  AddressFilters filters{.swap = m_swap->isChecked(), .offset = *offset};
  // Item 2, for example, takes width 2 and index 1 from kSplits[1]; item 0 leaves the split fields
  // as AddressFilters sets them.
  if (const int item = m_split->currentIndex(); item > 0) {
    filters.splitWidth = kSplits[item - 1].first;
    filters.splitIndex = kSplits[item - 1].second;
  }
  return filters;
}

void AddressFilterFields::SetOffset(std::int64_t offset) {
  m_offset->setText(QString::fromStdString(SignedHexText(offset)));
}

QWidget* AddressFilterFields::SwapField() const { return m_swap; }

bool AddressFilterFields::Swap() const { return m_swap->isChecked(); }

void AddressFilterFields::SetSwap(bool swap) { m_swap->setChecked(swap); }

QString AddressFilterFields::OffsetText() const { return m_offset->text(); }

void AddressFilterFields::SetOffsetText(const QString& text) { m_offset->setText(text); }

// The no-split item is saved as empty text, not as its visible label.
QString AddressFilterFields::SplitText() const {
  return m_split->currentIndex() > 0 ? m_split->currentText() : QString();
}

// findText gives -1 for text that matches no item, and max turns that into item 0, no split.
void AddressFilterFields::SetSplitText(const QString& text) {
  m_split->setCurrentIndex(std::max(0, m_split->findText(text.trimmed())));
}

// An offset that is no number shows red; nothing is loaded with it.
void AddressFilterFields::ShowOffsetValidity() {
  // A default palette is set every time, so an offset that parses again loses its red.
  QPalette palette;
  if (!OffsetOf(m_offset->text())) palette.setColor(QPalette::Text, Qt::red);
  m_offset->setPalette(palette);
}

// A part is added only when it changes addresses: no swap, offset 0 and split width 1 or less add
// nothing. The parts are joined with single spaces.
QString AddressFiltersText(const AddressFilters& filters) {
  QStringList parts;
  if (filters.swap) parts << UiText("入替");
  if (filters.offset != 0) {
    parts << UiText("オフセット %1").arg(QString::fromStdString(SignedHexText(filters.offset)));
  }
  if (filters.splitWidth > 1) {
    parts << UiText("分割 %1").arg(SplitItemText(filters.splitWidth, filters.splitIndex));
  }
  return parts.join(u' ');
}

}  // namespace romwriter
