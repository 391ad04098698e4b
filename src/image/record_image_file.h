#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/image_buffer.h"
#include "image/io_error.h"

namespace romwriter {

class CancellationToken;

// Image addresses `first` to `last` (inclusive, at most 0x8000) as the text of a record file,
// 16 data bytes a record, lines ending in CR LF so that the window's own load reads them back.
// Intel HEX: data records and the end-of-file record. S-record: an empty S0 header, S1 data
// records and the S9 end record.
std::string IntelHexText(std::span<const std::uint8_t> image, std::uint32_t first,
                         std::uint32_t last);
std::string SRecordText(std::span<const std::uint8_t> image, std::uint32_t first,
                        std::uint32_t last);

// Saves the range in the format of the item index (format_choice.h), whole or not at all; a
// raw image file is always the whole buffer, whatever the range. The range must lie within
// the image with first <= last. A save whose cancellation token is set stops as
// SaveFileAtomically's does, leaving nothing of its own behind.
std::optional<IoError> WriteImageFile(const std::string& fileName, int formatIndex,
                                      const ImageBuffer& image, std::uint32_t first,
                                      std::uint32_t last,
                                      const CancellationToken* cancellation = nullptr);

}  // namespace romwriter
