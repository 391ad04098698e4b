#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <string>

#include "image/image_buffer.h"

class QWidget;

namespace romwriter {

class Dialogs;

// Whether the image buffer holds edits typed into the grid and not yet saved: since the last
// load, save or read of a chip. Whatever would replace them asks first.
class ImageEdits final : public QObject {
  Q_OBJECT

 public:
  // `title` captions the question.
  ImageEdits(const ImageBuffer& image, Dialogs& dialogs, const std::string& title,
             QObject* parent = nullptr);

  bool pending() const { return m_pending; }
  // A grid cell was edited.
  void mark();
  // The buffer now holds an image that was loaded, saved or read.
  void forget();

  // True to go on: no edits are pending, or the user agrees to lose them to what `question`
  // names.
  bool mayReplace(QWidget* parent, const QString& question);
  // Runs `replace` and forgets the edits when it changed the image.
  void replaceBy(const std::function<void()>& replace);

 signals:
  void pendingChanged(bool pending);

 private:
  void setPending(bool pending);

  const ImageBuffer& m_image;
  Dialogs& m_dialogs;
  QString m_title;
  bool m_pending = false;
};

}  // namespace romwriter
