#include "image/raw_image_file.h"

#include "platform/atomic_file.h"

namespace romwriter {

std::optional<IoError> ReadRawImage(InputFile& file, ImageBuffer& image, std::size_t& count) {
  return file.ReadUpTo(image, count);
}

std::optional<IoError> WriteRawImageFile(const std::string& fileName,
                                         std::span<const std::uint8_t> bytes,
                                         const CancellationToken* cancellation) {
  const std::error_code error =
      SaveFileAtomically(fileName, bytes, NonRegularTarget::kWriteInPlace, cancellation);
  if (!error) return std::nullopt;
  return IoErrorForPath(error.value(), fileName);
}

}  // namespace romwriter
