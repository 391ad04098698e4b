#include "ui/image_edits.h"

#include <algorithm>

#include "ui/dialogs.h"

namespace romwriter {

// The grid shows the chip's addresses; the byte after them is never edited there.
constexpr std::size_t kGridAddresses = kImageBufSize - 1;

ImageEdits::ImageEdits(Dialogs& dialogs, const std::string& title, QObject* parent)
    : QObject(parent),
      m_dialogs(dialogs),
      m_title(QString::fromStdString(title)),
      m_marked(kGridAddresses, false) {}

bool ImageEdits::isMarked(int address) const {
  return address >= 0 && static_cast<std::size_t>(address) < m_marked.size() &&
         m_marked[static_cast<std::size_t>(address)];
}

void ImageEdits::mark(int address) {
  if (address < 0 || static_cast<std::size_t>(address) >= m_marked.size() || isMarked(address)) {
    return;
  }
  m_marked[static_cast<std::size_t>(address)] = true;
  if (++m_markedCount == 1) emit pendingChanged(true);
}

void ImageEdits::forget(int first, int last) {
  const int wasMarked = m_markedCount;
  const int end = std::min(last + 1, static_cast<int>(m_marked.size()));
  for (auto address = static_cast<std::size_t>(std::max(first, 0));
       address < static_cast<std::size_t>(std::max(end, 0)); ++address) {
    if (!m_marked[address]) continue;
    m_marked[address] = false;
    --m_markedCount;
  }
  if (m_markedCount == wasMarked) return;
  emit marksCleared();
  if (m_markedCount == 0) emit pendingChanged(false);
}

void ImageEdits::forget() { forget(0, static_cast<int>(m_marked.size()) - 1); }

void ImageEdits::replaced() {
  forget();
  emit imageReplaced();
}

bool ImageEdits::mayReplace(QWidget* parent, const QString& question) {
  return !pending() || m_dialogs.askYesNo(parent, m_title, question, DefaultAnswer::No);
}

}  // namespace romwriter
