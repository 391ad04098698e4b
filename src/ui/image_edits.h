#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "image/image_buffer.h"

class QWidget;

namespace romwriter {

class Dialogs;

// The addresses whose bytes no file holds: edited in the grid, or read from a chip, since the
// last load or save. Whatever would replace them asks first, and the grid marks their cells.
// An edit that puts back the byte last loaded or saved takes its mark away again.
class ImageEdits final : public QObject {
  Q_OBJECT

 public:
  // `title` captions the question.
  ImageEdits(const ImageBuffer& image, Dialogs& dialogs, const std::string& title,
             QObject* parent = nullptr);

  bool pending() const { return m_markedCount > 0; }
  bool isMarked(int address) const;
  // The grid cell of `address` now stands for `byte`.
  void noteCell(int address, std::uint8_t byte);
  // The addresses `first` to `last` were saved as the image holds them, in a file that holds
  // only them.
  void forget(int first, int last);
  // The image was saved whole.
  void forget();
  // The image holds a file just loaded (or the erased image of the start): nothing is unsaved,
  // and the edits are gone for good.
  void replaced();
  // The image holds bytes read from a chip at `first` to `last`: no file holds them, and the
  // edits before are gone for good.
  void readFromChip(int first, int last);

  // True to go on: no edits are pending, or the user agrees to lose them to what `question`
  // names.
  bool mayReplace(QWidget* parent, const QString& question);

 signals:
  void pendingChanged(bool pending);
  // Marks were set or taken away in bulk: the cells show them anew.
  void marksChanged();
  // Edits made before can no longer be taken back onto the image.
  void imageReplaced();

 private:
  // No file holds this address's byte.
  static constexpr int kNotSaved = -1;

  // True when the mark changed.
  bool setMark(std::size_t address, bool marked);
  // Runs `change` on each address from `first` to `last` within the grid (it answers whether
  // it changed the address's mark), and tells what changed.
  template <typename Change>
  void changeRange(int first, int last, Change change);

  const ImageBuffer& m_image;
  Dialogs& m_dialogs;
  QString m_title;
  // Each address's byte as last loaded or saved, or kNotSaved.
  std::vector<int> m_saved;
  std::vector<bool> m_marked;
  int m_markedCount = 0;
};

}  // namespace romwriter
