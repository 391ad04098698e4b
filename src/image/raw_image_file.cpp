#include "image/raw_image_file.h"

#include "platform/atomic_file.h"

namespace romwriter {

std::optional<IoError> ReadRawImage(InputFile& file, ImageBuffer& image) {
  std::size_t count = 0;
  return file.ReadUpTo(image, count);
}

std::optional<IoError> WriteRawImageFile(const std::string& fileName, const ImageBuffer& image) {
  const std::error_code error =
      SaveFileAtomically(fileName, image, NonRegularTarget::kWriteInPlace);
  if (!error) return std::nullopt;
  return IoErrorForPath(error.value(), fileName);
}

}  // namespace romwriter
