/*
 * Keeps track of where the image buffer's bytes came from: a loaded file with its filters and
 * bad-line count, a chip read, or neither, plus whether the grid was edited since. LoadedFile,
 * Forget and ReadFromChip each clear the edit flag, so an edit mark only covers the latest load or
 * read. SourceText and Text build the log's and the page's captions from that state.
 */
#include "ui/buffer_contents.h"

#include <QFileInfo>

#include "ui/address_filter_fields.h"
#include "ui/ui_text.h"

namespace romwriter {
namespace {

QString ShortName(const QString& fileName) { return QFileInfo(fileName).fileName(); }

}  // namespace

void BufferContents::LoadedFile(const QString& fileName, const AddressFilters& filters,
                                std::uint64_t badLines) {
  m_file = File{fileName, filters, badLines};
  m_fromChip = false;
  m_edited = false;
}

void BufferContents::Forget() {
  m_file.reset();
  m_fromChip = false;
  m_edited = false;
}

void BufferContents::ReadFromChip() {
  Forget();
  m_fromChip = true;
}

void BufferContents::Edited() { m_edited = true; }

QString BufferContents::SourceText() const {
  QString text;
  if (m_file) {
    text = UiText("「%1」から読込").arg(m_file->name);
    if (const QString applied = AddressFiltersText(m_file->filters); !applied.isEmpty()) {
      text += u' ' + applied;
    }
  } else if (m_fromChip) {
    text = UiText("ROMから読み出し");
  } else {
    text = UiText("消去状態");
  }
  // The edit mark follows whichever source was chosen, e.g. "消去状態、編集あり" after editing an erased
  // buffer.
  return m_edited ? UiText("%1、編集あり").arg(text) : text;
}

std::uint64_t BufferContents::BadLines() const { return m_file ? m_file->badLines : 0; }

QString BufferContents::Text(const QString& namedFile,
                             const std::optional<AddressFilters>& filters) const {
  QString text;
  if (m_file) {
    text = UiText("バッファ: 「%1」").arg(ShortName(m_file->name));
    if (const QString applied = AddressFiltersText(m_file->filters); !applied.isEmpty()) {
      text += u' ' + applied;
    }
    if (m_file->badLines != 0) text += u' ' + UiText("異常行 %1").arg(m_file->badLines);
  }
  // The named file counts as held only when both name and filters match; a `filters` of none never
  // matches, since a loaded file always has a value.
  const bool holdsNamedFile = m_file && m_file->name == namedFile && filters == m_file->filters;
  // With no file named on the page, or the named one held, the buffer's text stands alone; it is
  // empty when the buffer holds no file.
  if (namedFile.isEmpty() || holdsNamedFile) return text;
  if (text.isEmpty()) {
    return UiText("「%1」はまだバッファに読み込まれていません").arg(ShortName(namedFile));
  }
  return UiText("%1、「%2」はまだバッファに読み込まれていません").arg(text, ShortName(namedFile));
}

QString BufferContents::BadLinesQuestion() const {
  // With no file held, the name is left empty and the count reads 0.
  return UiText(
             "バッファのデータはファイル「%1」から読み込んだもので、%2 行が正しく読み込めません"
             "でした。\n\nこのままROMに書き込みますか？")
      .arg(m_file ? m_file->name : QString(), QString::number(BadLines()));
}

}  // namespace romwriter
