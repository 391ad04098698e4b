#pragma once

#include <QChar>
#include <QWidget>
#include <functional>
#include <string>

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
