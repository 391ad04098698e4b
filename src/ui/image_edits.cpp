/*
 * Keeps, for each grid address, the byte last loaded or saved and a mark telling whether the
 * grid's byte differs from it or no file holds it. Every change runs through changeRange, which
 * clamps the range to the grid, lets a per-address change say whether its mark flipped, and
 * signals once for the whole range.
 */
#include "ui/image_edits.h"

#include <algorithm>

#include "ui/dialogs.h"

namespace romwriter {

// The grid shows the chip's addresses; the byte after them is never edited there.
constexpr std::size_t kGridAddresses = kImageBufSize - 1;

// m_saved copies the image's grid bytes and m_marked starts all false, so a new object has nothing
// pending; m_image is declared before m_saved, so it is bound before m_saved reads it.
ImageEdits::ImageEdits(const ImageBuffer& image, Dialogs& dialogs, const std::string& title,
                       QObject* parent)
    : QObject(parent),
      m_image(image),
      m_dialogs(dialogs),
      m_title(QString::fromStdString(title)),
      m_saved(m_image.begin(), m_image.begin() + kGridAddresses),
      m_marked(kGridAddresses, false) {}

bool ImageEdits::isMarked(int address) const {
  return address >= 0 && static_cast<std::size_t>(address) < m_marked.size() &&
         m_marked[static_cast<std::size_t>(address)];
}

bool ImageEdits::setMark(std::size_t address, bool marked) {
  if (m_marked[address] == marked) return false;
  m_marked[address] = marked;
  m_markedCount += marked ? 1 : -1;
  return true;
}

template <typename Change>
void ImageEdits::changeRange(int first, int last, Change change) {
  const auto begin = static_cast<std::size_t>(std::max(first, 0));
  const auto end = std::min(static_cast<std::size_t>(std::max(last + 1, 0)), m_marked.size());
  const bool wasPending = pending();
  bool changed = false;
  for (std::size_t address = begin; address < end; ++address) changed |= change(address);
  if (!changed) return;
  emit marksChanged();
  // pendingChanged fires only when the marked count crosses zero.
  if (pending() != wasPending) emit pendingChanged(pending());
}

void ImageEdits::noteCell(int address, std::uint8_t byte) {
  // A kNotSaved address stays marked, since -1 never equals a byte from 0 to 255.
  changeRange(address, address, [&](std::size_t at) { return setMark(at, m_saved[at] != byte); });
}

void ImageEdits::forget(int first, int last) {
  changeRange(first, last, [&](std::size_t address) {
    m_saved[address] = m_image[address];
    return setMark(address, false);
  });
}

void ImageEdits::forget() { forget(0, static_cast<int>(m_marked.size()) - 1); }

void ImageEdits::replaced() {
  forget();
  emit imageReplaced();
}

void ImageEdits::readFromChip(int first, int last) {
  changeRange(first, last, [&](std::size_t address) {
    m_saved[address] = kNotSaved;
    return setMark(address, true);
  });
  emit imageReplaced();
}

bool ImageEdits::mayReplace(QWidget* parent, const QString& question) {
  return !pending() || m_dialogs.askYesNo(parent, m_title, question, DefaultAnswer::No);
}

}  // namespace romwriter
