#pragma once

#include <QTableView>
#include <functional>

namespace romwriter {

class GridModel;

// The editor grid. Its cell editor is always open on the current cell while the grid has the
// focus, shows the cell's text entirely selected, and copies every change into the cell at
// once. Every character key, typed into the grid or its editor, first goes to the key-press
// handler, which may move the current cell, change the key or refuse it (set it to none); an
// accepted key then replaces the editor's selection, and the editor never holds more than two
// characters. The keyboard moves between the byte cells only: Tab, the arrows, Home and End
// (Ctrl+Home and Ctrl+End to the first and the last byte), and Tab leaves the grid from its
// last byte (Shift+Tab from its first), so the keyboard never gets stuck in it. Delete reaches
// the key-press handler as the character 0x7F.
//
// Cells are named as the grid shows them: column 1 to 16 the bytes, 17 the ASCII column, row 1
// to 2,048; column 0 and row 0 are the headers.
class StringGrid final : public QTableView {
  Q_OBJECT

 public:
  using KeyPressHandler = std::function<void(QChar& key)>;

  explicit StringGrid(GridModel& model, QWidget* parent = nullptr);

  void setKeyPressHandler(KeyPressHandler handler) { m_keyPress = std::move(handler); }

  int col() const { return currentIndex().column() + 1; }
  int row() const { return currentIndex().row() + 1; }
  void setCurrentCell(int col, int row);
  QString cellText(int col, int row) const;
  // True when the open editor holds two characters none of which is selected: a typed
  // character would have no place.
  bool editorIsFull() const;

  // Gives an open editor the text its cell has now, after the cells changed under it.
  void refreshEditor();
  // Puts back the text the current cell had when it became current (or was last refreshed),
  // wholly selected.
  void restoreCell();

  // The key-press handling for the grid and its editor; false for a key that is no
  // character key, which then takes its usual course.
  bool handleKeyPress(QKeyEvent* event);

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  bool focusNextPrevChild(bool next) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool hasFocusWithin() const;
  // Keys the editor would keep for itself but that move between cells or out of the grid.
  bool handleNavigationKey(QKeyEvent* event);
  void openEditor();
  QLineEdit* editor() const;

  GridModel& m_model;
  KeyPressHandler m_keyPress;
  QString m_entryText;
};

}  // namespace romwriter
