/*
 * Couples a table view over GridModel with a line-edit cell editor. CellDelegate creates the
 * editors, writes each editor change straight into the model, and sends the editor's key presses
 * to StringGrid::handleKeyPress. Keys typed in the grid and in the editor therefore take the same
 * path: navigation keys first, then CharacterOf, then the owner's handler, then insertion into the
 * editor. currentChanged and focusInEvent open the editor on the current cell, and m_entryText
 * holds the cell's text on entry for restoreCell. moveCursor keeps the cursor on the byte columns
 * and makes Tab wrap from row to row.
 */
#include "ui/string_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <algorithm>
#include <optional>

#include "ui/grid_model.h"

namespace romwriter {
namespace {

constexpr int kRowHeight = 20;
constexpr int kLabelColumnWidth = 35;
constexpr int kByteColumnWidth = 23;
constexpr int kAsciiColumnWidth = 170;
constexpr int kLastByteColumn = GridModel::kByteColumns - 1;
constexpr int kLastRow = GridModel::kRows - 1;

// The character a key types, as the grid's key-press handler sees it: control keys such as
// Backspace, Delete (0x7F), Enter, Escape and Ctrl+C are characters too; Tab, arrows and page
// keys are not.
std::optional<QChar> CharacterOf(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return std::nullopt;
    case Qt::Key_Delete:
      return QChar(u'\x7f');
    case Qt::Key_Backspace:
      return QChar(u'\b');
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return QChar(u'\r');
    case Qt::Key_Escape:
      return QChar(u'\x1b');
    default:
      break;
  }
  // Ctrl+A to Ctrl+Z become 0x01 to 0x1A whatever text the platform attaches; Ctrl+C gives Key_C -
  // Key_A + 1 = 3.
  if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A &&
      event.key() <= Qt::Key_Z) {
    return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
  }
  const QString text = event.text();
  // Arrows, page keys and bare modifiers carry no text; a 0x7F text from any key but Delete gives
  // none, so only Delete yields that character.
  if (text.isEmpty() || text.front() == u'\x7f') return std::nullopt;
  return text.front();
}

// The cell editor: a plain line edit whose every change reaches the cell at once, and whose
// keys go to the grid's key-press handling before the editor or the view act on them.
class CellDelegate final : public QStyledItemDelegate {
 public:
  CellDelegate(StringGrid& grid, GridModel& model)
      : QStyledItemDelegate(&grid), m_grid(grid), m_model(model) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    // A byte has two digits; a third, pasted or typed behind them, would be stored wrongly.
    editor->setMaxLength(2);
    // A persistent index follows the cell if rows move, and isValid guards against a cell that has
    // gone.
    const QPersistentModelIndex cell(index);
    // The editor as context ends the connection together with the editor.
    QObject::connect(editor, &QLineEdit::textChanged, editor, [this, cell](const QString& text) {
      if (cell.isValid()) m_model.setData(cell, text, Qt::EditRole);
    });
    return editor;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* lineEdit = static_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The cell's own change comes back here too; it must not disturb the typing.
    if (lineEdit->text() == text) return;
    lineEdit->setText(text);
    // Selected wholly so the next typed character replaces the cell's text.
    lineEdit->selectAll();
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    // The cell editor's own Ctrl shortcuts (undo, copy, paste) would act on one cell's text;
    // left unclaimed, the keys reach the editor page's shortcuts, or else the key-press rule.
    if (event->type() == QEvent::ShortcutOverride &&
        (static_cast<QKeyEvent*>(event)->modifiers() & Qt::ControlModifier)) {
      return true;
    }
    if (event->type() == QEvent::KeyPress &&
        m_grid.handleKeyPress(static_cast<QKeyEvent*>(event))) {
      return true;
    }
    // Keys the grid does not take go on to the base filter and then to the editor.
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  StringGrid& m_grid;
  GridModel& m_model;
};

}  // namespace

StringGrid::StringGrid(GridModel& model, QWidget* parent) : QTableView(parent), m_model(model) {
  setModel(&m_model);
  setItemDelegate(new CellDelegate(*this, m_model));
  // Editors open only through openEditor, never on the view's own triggers such as a double click.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab is handled by the view itself, through focusNextPrevChild and moveCursor, instead of
  // leaving it at once.
  setTabKeyNavigation(true);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setCornerButtonEnabled(false);
  setWordWrap(false);

  QHeaderView* columns = horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Fixed);
  // A minimum of 1 lets the fixed 20- and 23-pixel sizes apply even when the style's own minimum
  // is larger.
  columns->setMinimumSectionSize(1);
  columns->setDefaultSectionSize(kByteColumnWidth);
  columns->resizeSection(GridModel::kAsciiColumn, kAsciiColumnWidth);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setFixedHeight(kRowHeight);
  columns->setHighlightSections(false);

  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setFixedWidth(kLabelColumnWidth);
  rows->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  rows->setHighlightSections(false);

  // The first byte is current from the start, so openEditor has a cell on the first focus.
  setCurrentIndex(m_model.index(0, 0));
}

void StringGrid::setCurrentCell(int col, int row) {
  // Public coordinates count from 1 because the headers are column 0 and row 0: setCurrentCell(1,
  // 1) is model cell (0, 0).
  setCurrentIndex(m_model.index(row - 1, col - 1));
}

QString StringGrid::cellText(int col, int row) const { return m_model.cellText(row - 1, col - 1); }

bool StringGrid::editorIsFull() const {
  const QLineEdit* lineEdit = editor();
  // maxLength is the 2 set in createEditor; a selection counts as room because typing replaces it.
  return lineEdit != nullptr && lineEdit->text().size() >= lineEdit->maxLength() &&
         !lineEdit->hasSelectedText();
}

void StringGrid::refreshEditor() {
  const QModelIndex current = currentIndex();
  if (!current.isValid()) return;
  // Refreshing m_entryText too makes restoreCell return to the refreshed text rather than the text
  // on entry.
  m_entryText = m_model.cellText(current.row(), current.column());
  if (QLineEdit* lineEdit = editor()) itemDelegate()->setEditorData(lineEdit, current);
}

void StringGrid::restoreCell() {
  if (QLineEdit* lineEdit = editor()) {
    lineEdit->setText(m_entryText);
    lineEdit->selectAll();
  } else {
    // With no editor open, as when the grid lacks the focus, the model cell is set directly.
    m_model.setData(currentIndex(), m_entryText, Qt::EditRole);
  }
}

bool StringGrid::handleKeyPress(QKeyEvent* event) {
  if (handleNavigationKey(event)) return true;
  std::optional<QChar> typed = CharacterOf(*event);
  if (!typed) return false;
  QChar key = *typed;
  // The handler may change the key by reference or move the current cell.
  if (m_keyPress) m_keyPress(key);
  // A null key means the handler refused it; the key is still consumed.
  if (key.isNull()) return true;
  // The handler may have moved the current cell, so the editor is looked up, or opened, on the
  // cell that is current now.
  if (!editor()) openEditor();
  // insert replaces the selection, and the editor's two-character limit drops anything beyond it.
  if (QLineEdit* lineEdit = editor()) lineEdit->insert(QString(key));
  return true;
}

bool StringGrid::handleNavigationKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
      // The line edit would otherwise use these keys for its caret; the view's handler sends them
      // to moveCursor.
      QTableView::keyPressEvent(event);
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      // Ctrl+Tab and Alt+Tab are left to their usual course.
      if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
      // Key_Tab with Shift counts as backwards, as Key_Backtab does.
      focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
      return true;
    default:
      return false;
  }
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex current = currentIndex();
  const int row = current.row();
  // The ASCII column is treated as the last byte column: with 16 byte columns, from column 16 Left
  // goes to 14 and Right stays at 15.
  const int column = std::min(current.column(), kLastByteColumn);
  const bool control = modifiers & Qt::ControlModifier;
  switch (action) {
    case MoveLeft:
      return m_model.index(row, std::max(column - 1, 0));
    case MoveRight:
      return m_model.index(row, std::min(column + 1, kLastByteColumn));
    case MoveHome:
      // Ctrl+Home goes to the first row, and Ctrl+End below to the last.
      return m_model.index(control ? 0 : row, 0);
    case MoveEnd:
      return m_model.index(control ? kLastRow : row, kLastByteColumn);
    case MoveNext:
      // Uses the unclamped column, so Tab from the ASCII column goes to the first byte of the next
      // row. Row 0, column 15 goes to row 1, column 0; on the last byte of the last row the cell
      // stays, and focusNextPrevChild then leaves the grid.
      if (current.column() < kLastByteColumn) return m_model.index(row, column + 1);
      return row < kLastRow ? m_model.index(row + 1, 0) : current;
    case MovePrevious:
      if (current.column() > 0) return m_model.index(row, column - 1);
      return row > 0 ? m_model.index(row - 1, kLastByteColumn) : current;
    default:
      // Up, Down and the page keys keep the table view's own moves.
      return QTableView::moveCursor(action, modifiers);
  }
}

// Tab moves to the next byte cell, and out of the grid from its last one; Shift+Tab likewise
// backwards from the first.
bool StringGrid::focusNextPrevChild(bool next) {
  const QModelIndex current = currentIndex();
  const QModelIndex target = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
  if (target != current) {
    setCurrentIndex(target);
    return true;
  }
  // Walks the focus chain past the grid's own children, such as its editor, and past hidden,
  // disabled or non-Tab widgets; reaching the grid again means there is nowhere to go.
  QWidget* outside = next ? nextInFocusChain() : previousInFocusChain();
  while (outside != this && (isAncestorOf(outside) || !outside->isVisible() ||
                             !outside->isEnabled() || !(outside->focusPolicy() & Qt::TabFocus))) {
    outside = next ? outside->nextInFocusChain() : outside->previousInFocusChain();
  }
  if (outside != this) outside->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  // True even when focus cannot leave, so the key is used up and focus stays.
  return true;
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // Taken before the editor opens, so restoreCell can return to the text the cell had on entry.
  m_entryText = current.isValid() ? m_model.cellText(current.row(), current.column()) : QString();
  // A move made by the program while the focus is elsewhere opens no editor.
  if (hasFocusWithin()) openEditor();
}

void StringGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // Once the editor is open, keys arrive through the delegate's event filter.
  openEditor();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  // Reached for keys that come while no editor is open, such as on a cell that is not editable.
  if (handleKeyPress(event)) return;
  QTableView::keyPressEvent(event);
}

bool StringGrid::hasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  // The editor is a child of the grid, so focus in it counts as focus within.
  return focus != nullptr && (focus == this || isAncestorOf(focus));
}

void StringGrid::openEditor() {
  const QModelIndex current = currentIndex();
  // Opens no second editor and none on cells without ItemIsEditable.
  if (current.isValid() && (current.flags() & Qt::ItemIsEditable) && !editor()) edit(current);
}

QLineEdit* StringGrid::editor() const {
  // indexWidget also returns the editor that edit() opened, so this is the current cell's editor,
  // or null.
  return qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
}

}  // namespace romwriter
