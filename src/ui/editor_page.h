#pragma once

#include <QChar>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "image/image_buffer.h"

class QPushButton;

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
  void Button3Click();
  void FocusGrid();
  // Asks for a file name and saves the grid as a raw image file; true once saved.
  bool SaveImage();
  // The verify's differences, marked in the grid until the next load or verify.
  void MarkDifferences(const std::vector<std::int32_t>& addresses);
  // F3 and Shift+F3: to the next or the previous marked difference, round the end.
  void StepToDifference(int direction);

 private:
  ImageBuffer& m_imageBuf;
  ImageEdits& m_edits;
  Dialogs& m_dialogs;
  std::string m_title;
  std::function<QString()> m_lastFileName;
  GridModel* m_gridModel;
  StringGrid* StringGrid1;
  QPushButton* Button3;
  int LastCol = 0;
  int LastRow = 0;
};

}  // namespace romwriter
