#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "image/image_buffer.h"
#include "image/input_file.h"
#include "image/io_error.h"

namespace romwriter {

class CancellationToken;

// Reads up to 32,769 bytes from the start of the file into the image from address 0 on.
// A shorter file is no error: the addresses it does not reach keep their value. `count`
// tells how many bytes were read.
std::optional<IoError> ReadRawImage(InputFile& file, ImageBuffer& image, std::size_t& count);

// Writes the bytes, the whole image (exactly 32,769 bytes) or a range of it, whole or not at
// all: a failed save (full disk, lost device, a folder that takes no new file, a kill) leaves
// the file that was there as it was. A read-only file is refused as access denied rather than
// replaced. Devices and pipes are written in place. A save stopped by `cancellation` fails as
// interrupted (kIoInterrupted) and leaves no trace.
std::optional<IoError> WriteRawImageFile(const std::string& fileName,
                                         std::span<const std::uint8_t> bytes,
                                         const CancellationToken* cancellation = nullptr);

}  // namespace romwriter
