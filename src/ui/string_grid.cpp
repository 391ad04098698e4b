#include "ui/string_grid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyledItemDelegate>
#include <optional>

#include "ui/grid_model.h"

namespace romwriter {
namespace {

constexpr int kRowHeight = 20;
constexpr int kLabelColumnWidth = 35;
constexpr int kByteColumnWidth = 23;
constexpr int kAsciiColumnWidth = 170;

// The character a key types, as the grid's key-press handler sees it: control keys such as
// Backspace, Enter, Escape and Ctrl+C are characters too; Tab, Delete, arrows and page keys
// are not.
std::optional<QChar> CharacterOf(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
      return std::nullopt;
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
  if ((event.modifiers() & Qt::ControlModifier) && event.key() >= Qt::Key_A &&
      event.key() <= Qt::Key_Z) {
    return QChar(static_cast<char16_t>(event.key() - Qt::Key_A + 1));
  }
  const QString text = event.text();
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
    const QPersistentModelIndex cell(index);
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
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(true);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setCornerButtonEnabled(false);
  setWordWrap(false);

  QHeaderView* columns = horizontalHeader();
  columns->setSectionResizeMode(QHeaderView::Fixed);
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

  setCurrentIndex(m_model.index(0, 0));
}

void StringGrid::setCurrentCell(int col, int row) {
  setCurrentIndex(m_model.index(row - 1, col - 1));
}

QString StringGrid::cellText(int col, int row) const { return m_model.cellText(row - 1, col - 1); }

void StringGrid::refreshEditor() {
  if (QLineEdit* lineEdit = editor()) itemDelegate()->setEditorData(lineEdit, currentIndex());
}

bool StringGrid::handleKeyPress(QKeyEvent* event) {
  std::optional<QChar> typed = CharacterOf(*event);
  if (!typed) return false;
  QChar key = *typed;
  if (m_keyPress) m_keyPress(key);
  if (key.isNull()) return true;
  if (!editor()) openEditor();
  if (QLineEdit* lineEdit = editor()) lineEdit->insert(QString(key));
  return true;
}

void StringGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (hasFocusWithin()) openEditor();
}

void StringGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  openEditor();
}

void StringGrid::keyPressEvent(QKeyEvent* event) {
  if (handleKeyPress(event)) return;
  QTableView::keyPressEvent(event);
}

bool StringGrid::hasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == this || isAncestorOf(focus));
}

void StringGrid::openEditor() {
  const QModelIndex current = currentIndex();
  if (current.isValid() && (current.flags() & Qt::ItemIsEditable) && !editor()) edit(current);
}

QLineEdit* StringGrid::editor() const {
  return qobject_cast<QLineEdit*>(indexWidget(currentIndex()));
}

}  // namespace romwriter
