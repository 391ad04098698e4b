#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "image/image_buffer.h"

class QWidget;

namespace romwriter {

class Dialogs;

// The addresses whose bytes were edited in the grid and not yet saved: since the last load,
// save or read of a chip. Whatever would replace the edits asks first, and the grid marks
// their cells.
class ImageEdits final : public QObject {
  Q_OBJECT

 public:
  // `title` captions the question.
  ImageEdits(Dialogs& dialogs, const std::string& title, QObject* parent = nullptr);

  bool pending() const { return m_markedCount > 0; }
  bool isMarked(int address) const;
  // The grid cell of `address` was edited.
  void mark(int address);
  // The addresses `first` to `last` were saved, in a file that holds only them.
  void forget(int first, int last);
  // The buffer now holds an image that was saved whole.
  void forget();
  // The buffer now holds another image, loaded or read: the edits are gone for good.
  void replaced();

  // True to go on: no edits are pending, or the user agrees to lose them to what `question`
  // names.
  bool mayReplace(QWidget* parent, const QString& question);

 signals:
  void pendingChanged(bool pending);
  // Marks were taken away: the cells that showed them show plain.
  void marksCleared();
  // Edits made before can no longer be taken back onto the image.
  void imageReplaced();

 private:
  Dialogs& m_dialogs;
  QString m_title;
  std::vector<bool> m_marked;
  int m_markedCount = 0;
};

}  // namespace romwriter
