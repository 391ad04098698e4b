#pragma once

#include <QByteArray>
#include <QChar>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "image/chip_dump_file.h"
#include "image/image_buffer.h"
#include "ui/edit_history.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace romwriter {

class Dialogs;
class GridModel;
class ImageEdits;
class StringGrid;

// The buffer editor page "TabSheet3": the image buffer as a grid of hex bytes with an ASCII
// column, and the button that saves it as a raw image file.
class EditorPage final : public QWidget {
  Q_OBJECT

 public:
  // `title` captions the error box; `lastFileName` names the image file last used, whose
  // folder the save chooser opens in. Every cell the user edits is marked in `edits`.
  EditorPage(ImageBuffer& image, ImageEdits& edits, Dialogs& dialogs, const std::string& title,
             std::function<QString()> lastFileName, QWidget* parent = nullptr);

  void BufferToGrid();
  void GridToBuffer();
  void StringGrid1KeyPress(QChar& key);
  // Saves the whole grid in the format the chosen name's extension picks: Intel HEX or
  // S-records of 0000 to 7FFF, else the raw image file.
  void Button3Click();
  // Saves the address range as Intel HEX or S-records by the chosen name's extension (a name
  // without one asks which), or the raw image file for another extension.
  void SaveRecordsClick();
  // Saves the address range as a chip read is saved, the bytes and nothing else (8,192 for a
  // whole 2764) or their records for a .hex or .s19 name; the chooser offers the ROM type's
  // name ending in .bin.
  void SaveChipSizeClick();
  using RangeReader = std::function<std::pair<std::int32_t, std::int32_t>()>;
  void SetRangeReader(RangeReader range) { m_range = std::move(range); }
  void SetRomTypeReader(std::function<QString()> romType) { m_romType = std::move(romType); }

  // The editing tools (editor_tools.cpp). Addresses and values are hexadecimal text; a text
  // that makes no sense, or a search that finds nothing, beeps, says why on the page's line
  // and returns false.
  bool GoToAddress(const QString& address);
  // Hexadecimal bytes ("12 AB", "12AB"), or text between double quotes ("\"ROM\""), from the
  // cell after the current one on, round past the end.
  bool Find(const QString& query);
  bool HasActiveFind() const { return !m_findPattern.isEmpty(); }
  bool FindNext();
  // "first last value", e.g. "0100 01FF 00".
  bool Fill(const QString& rangeAndValue);
  void CopyHex();
  bool PasteHex();
  bool Undo();
  bool Redo();
  // The page's line: the cursor's address and byte, or why the last tool failed.
  QString CursorText() const;
  bool IsEdited(int col, int row) const;
  // How many rows of bytes the grid shows at its present size.
  int VisibleRows() const;

  void FocusGrid();
  // Asks for a file name and saves the grid as Button3 does; true once saved.
  bool SaveImage();
  // Shades the cells of the addresses a loaded file did not define (one flag per address).
  void ShowDefinedAddresses(std::vector<bool> defined);
  bool IsShaded(int col, int row) const;
  // The verify's differences, marked in the grid until the next load or verify.
  void MarkDifferences(const std::vector<std::int32_t>& addresses);
  // To the next (1) or the previous (-1) marked difference, round the end: F3 while no
  // search is active, and Shift+F3.
  void StepToDifference(int direction);

 signals:
  // A byte cell was edited: the buffer will differ from what the writer last summed.
  void edited();
  // A save wrote a file; `text` says which and how, for the log.
  void saved(const QString& text);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The grid's first width, every column in view; a grown window shares out the extra width.
  // Its height is the form's where the screen has the room (the window opens at the form's
  // size), and no less than eight rows and the header on a small screen.
  static constexpr int kFirstGridWidth = 617;
  static constexpr int kSmallestGridHeight = 8 * 20 + 25;

  ImageBuffer& m_imageBuf;
  ImageEdits& m_edits;
  Dialogs& m_dialogs;
  std::string m_title;
  std::function<QString()> m_lastFileName;
  GridModel* m_gridModel;
  StringGrid* StringGrid1;
  QPushButton* Button3;
  QPushButton* m_saveRecordsButton;
  QPushButton* m_saveChipSizeButton;
  RangeReader m_range;
  std::function<QString()> m_romType;

  void WireEditorShortcuts();
  void LayOutControls();
  void PromptGoTo();
  void PromptFind();
  void PromptFill();
  void ApplyTexts(const std::vector<std::pair<int, QString>>& texts);
  bool SelectBytes(int address, int count);
  void ShowCursor();
  // Says on the page's line why a tool did nothing, with a beep; false for the tool to return.
  bool Refuse(const QString& why);
  void ShowLine(const QString& text);
  // The writer page's range, or false with the error box shown when its fields hold none.
  bool RangeToSave(std::int32_t& first, std::int32_t& last);
  bool SaveAs(const QString& name, int format, std::int32_t first, std::int32_t last,
              DumpShape shape = DumpShape::WholeBuffer);
  bool Replay(const EditHistory::Step* step, QString EditHistory::CellChange::*side);

  EditHistory m_history;
  bool m_replaying = false;
  QByteArray m_findPattern;
  QString m_findQuery;
  QLabel* m_cursorLabel;
  QToolButton* m_editMenuButton;
  int LastCol = 0;
  int LastRow = 0;
};

}  // namespace romwriter
