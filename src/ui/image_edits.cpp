#include "ui/image_edits.h"

#include <memory>

#include "ui/dialogs.h"

namespace romwriter {

ImageEdits::ImageEdits(const ImageBuffer& image, Dialogs& dialogs, const std::string& title,
                       QObject* parent)
    : QObject(parent), m_image(image), m_dialogs(dialogs), m_title(QString::fromStdString(title)) {}

void ImageEdits::mark() { setPending(true); }

void ImageEdits::forget() { setPending(false); }

void ImageEdits::setPending(bool pending) {
  if (m_pending == pending) return;
  m_pending = pending;
  emit pendingChanged(pending);
}

bool ImageEdits::mayReplace(QWidget* parent, const QString& question) {
  return !m_pending || m_dialogs.askYesNo(parent, m_title, question, DefaultAnswer::No);
}

void ImageEdits::replaceBy(const std::function<void()>& replace) {
  const auto before = std::make_unique<ImageBuffer>(m_image);
  replace();
  if (*before != m_image) forget();
}

}  // namespace romwriter
