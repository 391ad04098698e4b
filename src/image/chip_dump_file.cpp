/*
 * Saves a chip read in one of three ways. The records of the range are written for Intel HEX or
 * S-records. Other formats get either the whole-buffer raw file or only the bytes `first` to
 * `last`, saved atomically.
 */
#include "image/chip_dump_file.h"

#include <span>

#include "image/format_choice.h"
#include "image/raw_image_file.h"
#include "image/record_image_file.h"
#include "platform/atomic_file.h"

namespace romwriter {

std::optional<IoError> WriteChipDump(const std::string& fileName, int formatIndex,
                                     const ImageBuffer& image, std::uint32_t first,
                                     std::uint32_t last, DumpShape shape,
                                     const CancellationToken* cancellation) {
  if (formatIndex == kIntelHexItem || formatIndex == kSRecordItem) {
    return WriteImageFile(fileName, formatIndex, image, first, last, cancellation);
  }
  if (shape == DumpShape::WholeBuffer) return WriteRawImageFile(fileName, image, cancellation);
  // With first 0 and last 0x1FFF the span holds 0x2000 bytes, which is 8,192.
  const std::error_code error =
      SaveFileAtomically(fileName, std::span(image).subspan(first, last - first + 1),
                         NonRegularTarget::kWriteInPlace, cancellation);
  if (!error) return std::nullopt;
  // The error code is reported together with the file name.
  return IoErrorForPath(error.value(), fileName);
}

}  // namespace romwriter
