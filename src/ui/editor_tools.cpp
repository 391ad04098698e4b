// The editor page's tools: go to an address, find bytes, fill a range, copy and paste
// hexadecimal text, undo and redo, the cursor's address and value, the marks of edited cells.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>
#include <optional>

#include "ui/dialogs.h"
#include "ui/editor_page.h"
#include "ui/grid_model.h"
#include "ui/image_edits.h"
#include "ui/number_text.h"
#include "ui/page_controls.h"
#include "ui/string_grid.h"
#include "ui/ui_text.h"

namespace romwriter {
namespace {

// The grid's byte count; every address a tool accepts lies in 0 to kBytes - 1.
constexpr int kBytes = GridModel::kRows * GridModel::kByteColumns;

// Columns and rows count from 1 here, as StringGrid's col() and row() do: column 1 of row 1 is
// address 0, and column 1 of row 2 is address kByteColumns. ColOf and RowOf undo this.
int AddressOf(int col, int row) { return (row - 1) * GridModel::kByteColumns + (col - 1); }
int ColOf(int address) { return address % GridModel::kByteColumns + 1; }
int RowOf(int address) { return address / GridModel::kByteColumns + 1; }

// Gives the model's index, whose rows and columns count from 0.
QModelIndex CellIndex(const GridModel& model, int address) {
  return model.index(RowOf(address) - 1, ColOf(address) - 1);
}

// A hexadecimal number of one to eight digits, nothing else.
std::optional<std::uint32_t> HexNumber(const QString& text) {
  // At most eight digits keep the value within 32 bits, so toUInt cannot overflow; Fill limits it
  // further to one byte.
  static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{1,8}$"));
  if (!hex.match(text).hasMatch()) return std::nullopt;
  return text.toUInt(nullptr, 16);
}

// Pairs of hexadecimal digits, blanks and line ends between them allowed.
std::optional<QByteArray> HexBytes(QString text) {
  static const QRegularExpression blanks(QStringLiteral("\\s"));
  static const QRegularExpression pairs(QStringLiteral("^([0-9A-Fa-f]{2})+$"));
  // Blanks are removed before the match, so "12 AB" and "12AB" both give bytes 0x12 and 0xAB; an
  // odd count of digits, any other character or an empty text fails.
  text.remove(blanks);
  if (!pairs.match(text).hasMatch()) return std::nullopt;
  return QByteArray::fromHex(text.toLatin1());
}

// Pads with zeros to `digits` and writes upper case, so 10 with 2 digits is "0A"; a wider value is
// not cut.
QString HexText(std::uint32_t value, int digits) {
  return QStringLiteral("%1").arg(value, digits, 16, QChar(u'0')).toUpper();
}

}  // namespace

// Must run before LayOutControls, which places m_editMenuButton and m_cursorLabel, both created
// here.
void EditorPage::WireEditorShortcuts() {
  // Every key of the tools in one place, acting while the focus is on this page. F3 goes on
  // with a search while one is active, and else steps to the next difference a verify marked.
  const auto add = [this](const QString& text, const QKeySequence& key, auto slot) {
    auto* action = new QAction(text, this);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    return action;
  };
  add(UiText("アドレスへ移動"), QKeySequence(Qt::CTRL | Qt::Key_G), &EditorPage::PromptGoTo);
  add(UiText("検索"), QKeySequence(Qt::CTRL | Qt::Key_F), &EditorPage::PromptFind);
  add(UiText("次を検索・次の相違"), QKeySequence(Qt::Key_F3), [this] {
    if (HasActiveFind()) {
      FindNext();
    } else {
      StepToDifference(1);
    }
  });
  add(UiText("前の相違"), QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { StepToDifference(-1); });
  add(UiText("範囲を埋める"), QKeySequence(Qt::CTRL | Qt::Key_L), &EditorPage::PromptFill);
  add(UiText("コピー"), QKeySequence(Qt::CTRL | Qt::Key_C), &EditorPage::CopyHex);
  add(UiText("貼り付け"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { PasteHex(); });
  add(UiText("元に戻す"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Undo(); });
  add(UiText("やり直し"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { Redo(); });

  m_editMenuButton = MakeMenuButton(this, "EditMenuButton", UiText("編集"));
  QToolButton* menuButton = m_editMenuButton;
  // The menu gets every action added above, as actions() holds them at this point. NoFocus keeps
  // the focus on the grid when the button is clicked, so the shortcuts keep working.
  menuButton->menu()->addActions(actions());
  menuButton->setFocusPolicy(Qt::NoFocus);
  menuButton->setToolTip(
      UiText("移動、検索、埋める、コピー、貼り付け、元に戻す、やり直し（メニュー「編集」と同じ）"));

  m_cursorLabel = new QLabel(this);
  m_cursorLabel->setObjectName(QStringLiteral("CursorLabel"));
  // ApplyTexts and Replay set m_replaying around their own setData calls, so fills, pastes, undo
  // and redo are not recorded again as typing; any edit refreshes the page's line.
  connect(m_gridModel, &GridModel::cellEdited, this,
          [this](int address, const QString& before, const QString& after) {
            if (!m_replaying) m_history.RecordTyping(address, before, after);
            ShowCursor();
          });
  // Steps of an image that was replaced would put its old bytes into the new one.
  connect(&m_edits, &ImageEdits::imageReplaced, this, [this] { m_history.Clear(); });
  // Moving to another cell ends the typing in the cell that was left, and the line follows the
  // cursor.
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    m_history.EndTyping();
    ShowCursor();
  });
  // Shows the starting cell before any move or edit.
  ShowCursor();
}

void EditorPage::PromptGoTo() {
  const QString text =
      QInputDialog::getText(window(), QString(), UiText("アドレス (16進、10進は #8191)"));
  // A cancelled dialog gives an empty text, and then nothing happens.
  if (!text.isEmpty()) GoToAddress(text);
}

void EditorPage::PromptFind() {
  const QString text = QInputDialog::getText(window(), QString(),
                                             UiText("検索 (16進のバイト列、または \"文字列\")"));
  if (!text.isEmpty()) Find(text);
}

void EditorPage::PromptFill() {
  const QString text = QInputDialog::getText(
      window(), QString(), UiText("先頭 終了 値 (16進、例 0100 01FF 00、10進のアドレスは #256)"));
  if (!text.isEmpty()) Fill(text);
}

bool EditorPage::GoToAddress(const QString& address) {
  const QString text = address.trimmed();
  // Reads hex, or decimal after '#', as the prompt offers.
  const std::optional<std::int32_t> value = ParseAddressText(text.toStdString());
  if (!value) return Refuse(UiText("アドレスとして読めません: ") + text);
  if (*value < 0 || *value >= kBytes) {
    return Refuse(UiText("アドレスが 0000～7FFF の外です: ") + text);
  }
  const int at = *value;
  StringGrid1->setCurrentCell(ColOf(at), RowOf(at));
  return true;
}

bool EditorPage::Find(const QString& query) {
  const QString text = query.trimmed();
  // At least three characters are needed, so a pair of empty quotes is no empty search: it falls
  // to HexBytes, fails and is refused.
  if (text.size() >= 3 && text.startsWith(u'"') && text.endsWith(u'"')) {
    // The text between the quotes is compared byte for byte as its Latin-1 encoding.
    m_findPattern = text.mid(1, text.size() - 2).toLatin1();
  } else {
    m_findPattern = HexBytes(text).value_or(QByteArray());
  }
  if (m_findPattern.isEmpty()) {
    return Refuse(UiText("16進のバイト列か \"文字列\" で指定してください: ") + text);
  }
  // The query is kept for the not-found message of later F3 steps.
  m_findQuery = text;
  return FindNext();
}

bool EditorPage::FindNext() {
  // Searches the grid's text, stored into a local buffer, so bytes typed but not yet written to
  // m_imageBuf are found too.
  ImageBuffer shown{};
  m_gridModel->storeBytes(shown);
  // Starts one past the cursor, so F3 does not find the match under the cursor again; from the
  // last address, start is kBytes and the modulo wraps it to address 0.
  const int start = AddressOf(StringGrid1->col(), StringGrid1->row()) + 1;
  const auto count = static_cast<int>(m_findPattern.size());
  for (int step = 0; step < kBytes; ++step) {
    const int at = (start + step) % kBytes;
    // A match may not run past the end, so a pattern never spans the last and first addresses,
    // even though the search wraps.
    if (at + count > kBytes) continue;
    if (std::equal(m_findPattern.begin(), m_findPattern.end(), shown.begin() + at,
                   [](char wanted, std::uint8_t byte) {
                     return static_cast<std::uint8_t>(wanted) == byte;
                   })) {
      return SelectBytes(at, count);
    }
  }
  return Refuse(UiText("見つかりません: ") + m_findQuery);
}

bool EditorPage::SelectBytes(int address, int count) {
  // The cursor moves first and the selection is set after it, replacing any selection the move
  // left; a run that crosses a row end goes on at column 1 of the next row.
  StringGrid1->setCurrentCell(ColOf(address), RowOf(address));
  QItemSelection selection;
  for (int at = address; at < address + count; ++at) {
    const QModelIndex cell = CellIndex(*m_gridModel, at);
    selection.select(cell, cell);
  }
  StringGrid1->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  return true;
}

bool EditorPage::Fill(const QString& rangeAndValue) {
  const QStringList fields =
      rangeAndValue.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  std::optional<std::int32_t> first, last;
  std::optional<std::uint32_t> value;
  // Any count of fields other than three leaves all three empty, and the input is refused below.
  if (fields.size() == 3) {
    first = ParseAddressText(fields[0].toStdString());
    last = ParseAddressText(fields[1].toStdString());
    value = HexNumber(fields[2]);
  }
  const QString text = rangeAndValue.simplified();
  if (!first || !last || !value) {
    return Refuse(UiText("先頭 終了 値 を指定してください（アドレスは16進か #10進、値は16進）: ") +
                  text);
  }
  if (*first > *last) return Refuse(UiText("先頭が終了より後ろです: ") + text);
  if (*first < 0 || *last >= kBytes) {
    return Refuse(UiText("範囲が 0000～7FFF の外です: ") + text);
  }
  if (*value > 0xFF) return Refuse(UiText("値は 00～FF です: ") + text);
  // "0100 01FF 00" gives 256 texts of "00"; ApplyTexts skips cells that already hold them.
  std::vector<std::pair<int, QString>> texts;
  for (std::int32_t at = *first; at <= *last; ++at) {
    texts.emplace_back(static_cast<int>(at), HexText(*value, 2));
  }
  ApplyTexts(texts);
  return true;
}

void EditorPage::CopyHex() {
  // selectedIndexes comes in no set order, hence the sort below; with no selection, only the
  // current cell is copied.
  QModelIndexList cells = StringGrid1->selectionModel()->selectedIndexes();
  if (cells.isEmpty()) cells << StringGrid1->currentIndex();
  std::vector<int> addresses;
  for (const QModelIndex& cell : cells) {
    // Cells of the ASCII column are left out.
    if (cell.column() < GridModel::kByteColumns) {
      addresses.push_back(AddressOf(cell.column() + 1, cell.row() + 1));
    }
  }
  std::sort(addresses.begin(), addresses.end());
  QStringList bytes;
  for (int at : addresses) bytes << m_gridModel->cellText(RowOf(at) - 1, ColOf(at) - 1);
  // The bytes are joined by blanks, as in "12 AB", a text that PasteHex reads back.
  QApplication::clipboard()->setText(bytes.join(u' '));
}

bool EditorPage::PasteHex() {
  const std::optional<QByteArray> bytes = HexBytes(QApplication::clipboard()->text());
  const int start = AddressOf(StringGrid1->col(), StringGrid1->row());
  if (!bytes) return Refuse(UiText("クリップボードに16進のバイト列がありません"));
  // A cursor on the ASCII column, or a paste running past the last address, is refused whole, and
  // nothing is written in part. For example, 3 bytes at kBytes - 2 would end at kBytes + 1.
  if (StringGrid1->col() > GridModel::kByteColumns || start + bytes->size() > kBytes) {
    return Refuse(UiText("貼り付けると 7FFF を越えます"));
  }
  std::vector<std::pair<int, QString>> texts;
  for (int i = 0; i < bytes->size(); ++i) {
    texts.emplace_back(start + i, HexText(static_cast<std::uint8_t>(bytes->at(i)), 2));
  }
  ApplyTexts(texts);
  return true;
}

// One action's texts as one step of the history.
void EditorPage::ApplyTexts(const std::vector<std::pair<int, QString>>& texts) {
  EditHistory::Step step;
  // The whole action becomes a single history step instead of one typing entry per cell.
  m_replaying = true;
  for (const auto& [at, text] : texts) {
    const QString before = m_gridModel->cellText(RowOf(at) - 1, ColOf(at) - 1);
    // Unchanged cells stay out of the step and emit nothing, so an action that changes nothing
    // records no step.
    if (before == text) continue;
    step.push_back({at, before, text});
    m_gridModel->setData(CellIndex(*m_gridModel, at), text, Qt::EditRole);
  }
  m_replaying = false;
  if (!step.empty()) m_history.Record(std::move(step));
  StringGrid1->refreshEditor();
  ShowCursor();
}

bool EditorPage::Undo() { return Replay(m_history.Undo(), &EditHistory::CellChange::before); }

bool EditorPage::Redo() { return Replay(m_history.Redo(), &EditHistory::CellChange::after); }

// Puts back one side of a recorded step; no step left to take is told with a beep.
bool EditorPage::Replay(const EditHistory::Step* step, QString EditHistory::CellChange::*side) {
  // A null step means there is nothing left to undo or redo.
  if (step == nullptr) {
    m_dialogs.beep();
    return false;
  }
  m_replaying = true;
  for (const EditHistory::CellChange& change : *step) {
    // `side` picks `before` for Undo and `after` for Redo from the same recorded step.
    m_gridModel->setData(CellIndex(*m_gridModel, change.address), change.*side, Qt::EditRole);
  }
  m_replaying = false;
  StringGrid1->refreshEditor();
  return true;
}

// Returns the label's text, so after a refusal it holds the reason until the next cursor move or
// edit.
QString EditorPage::CursorText() const { return m_cursorLabel->text(); }

void EditorPage::ShowCursor() {
  const int col = StringGrid1->col();
  const int row = StringGrid1->row();
  // The ASCII column, or no current cell, clears the line.
  if (col < 1 || col > GridModel::kByteColumns || row < 1) {
    m_cursorLabel->clear();
    return;
  }
  // The value comes from the grid's text, not from m_imageBuf, so an edit not yet stored shows
  // here.
  const std::uint8_t value = GridModel::ByteOfText(StringGrid1->cellText(col, row));
  ShowLine(
      UiText("アドレス 0x%1  値 0x%2")
          .arg(HexText(static_cast<std::uint32_t>(AddressOf(col, row)), 4), HexText(value, 2)));
}

void EditorPage::ShowLine(const QString& text) { m_cursorLabel->setText(text); }

bool EditorPage::Refuse(const QString& why) {
  m_dialogs.beep();
  ShowLine(why);
  return false;
}

bool EditorPage::IsEdited(int col, int row) const {
  // Columns past the bytes are never edited; this check comes first, so no address is made for
  // them.
  return col <= GridModel::kByteColumns && m_edits.isMarked(AddressOf(col, row));
}

}  // namespace romwriter
