#pragma once

#include <optional>
#include <string>

#include "image/image_buffer.h"
#include "image/input_file.h"
#include "image/io_error.h"

namespace romwriter {

// Reads up to 32,769 bytes from the start of the file into the image from address 0 on.
// A shorter file is no error: the addresses it does not reach keep their value.
std::optional<IoError> ReadRawImage(InputFile& file, ImageBuffer& image);

// Writes the whole image, exactly 32,769 bytes. The bytes go to a new file in the same folder
// that replaces the target only once it is complete on disk, so a failed save (full disk,
// lost device) leaves the file that was there untouched. A target that cannot be written,
// such as a read-only file, is refused as access denied rather than replaced. Where that is
// impossible (a device, a folder that takes no new files) the file is written in place.
std::optional<IoError> WriteRawImageFile(const std::string& fileName, const ImageBuffer& image);

}  // namespace romwriter
