#pragma once

#include <QChar>
#include <QWidget>
#include <string>

#include "image/image_buffer.h"

class QPushButton;

namespace romwriter {

class Dialogs;
class GridModel;
class StringGrid;

// The buffer editor page "TabSheet3": the image buffer as a grid of hex bytes with an ASCII
// column, and the button that saves it as a raw image file.
class EditorPage final : public QWidget {
  Q_OBJECT

 public:
  // `title` captions the error box.
  EditorPage(ImageBuffer& image, Dialogs& dialogs, const std::string& title,
             QWidget* parent = nullptr);

  void BufferToGrid();
  void GridToBuffer();
  void StringGrid1KeyPress(QChar& key);
  void Button3Click();
  void FocusGrid();

 private:
  ImageBuffer& m_imageBuf;
  Dialogs& m_dialogs;
  std::string m_title;
  GridModel* m_gridModel;
  StringGrid* StringGrid1;
  QPushButton* Button3;
  int LastCol = 0;
  int LastRow = 0;
};

}  // namespace romwriter
