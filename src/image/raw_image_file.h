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

// Writes the whole image, exactly 32,769 bytes, whole or not at all: a failed save (full disk,
// lost device, a folder that takes no new file, a kill) leaves the file that was there as it
// was. A read-only file is refused as access denied rather than replaced. Devices and pipes are
// written in place.
std::optional<IoError> WriteRawImageFile(const std::string& fileName, const ImageBuffer& image);

}  // namespace romwriter
