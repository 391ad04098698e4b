#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "image/address_filters.h"

namespace romwriter {

// Which file the image buffer was last loaded from, with the offset and split it was loaded
// with and how many of its lines were bad: the grid's bytes say nothing of where they came from,
// and the image file named on the page need not be what the buffer holds (after a start, a
// drop, a chip read).
class BufferContents {
 public:
  void LoadedFile(const QString& fileName, const AddressFilters& filters, std::uint64_t badLines);
  // A chip read or an erase: no file's image any more.
  void Forget();
  // The chip's bytes, read after Forget().
  void ReadFromChip();
  // The grid's bytes were edited since the buffer was loaded or read.
  void Edited();

  // Where the buffer's bytes came from, for what the log credits an operation with:
  // "「a.hex」から読込、編集あり", "ROMから読み出し", "消去状態".
  QString SourceText() const;

  // The bad lines of the load the buffer holds; 0 when it holds no file.
  std::uint64_t BadLines() const;
  // "バッファ: 「a.hex」 オフセット -0xE000", and when the file named on the page with its
  // filters is not what the buffer holds, that it is not loaded yet. `filters` is none while
  // the page's offset is no number.
  QString Text(const QString& namedFile, const std::optional<AddressFilters>& filters) const;
  // The question before the buffer holding a load with bad lines is programmed.
  QString BadLinesQuestion() const;

 private:
  struct File {
    QString name;
    AddressFilters filters;
    std::uint64_t badLines;
  };
  std::optional<File> m_file;
  bool m_fromChip = false;
  bool m_edited = false;
};

}  // namespace romwriter
