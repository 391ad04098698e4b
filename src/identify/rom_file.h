#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "identify/database_set.h"
#include "image/image_buffer.h"

namespace romwriter {

// No ROM larger than the largest chip can be a chip's read, nor any part of one: the index
// keeps only those up to this size (and those whose size a database leaves out).
inline constexpr std::uint64_t kLargestIndexedRom = kChipBytes;

// One file of a folder of ROM files, hashed and handed on as a set without a name whose one
// ROM is named `nameInFolder`. Std::nullopt when read, else why not.
std::optional<std::string> ReadRomFile(const std::string& path, std::string_view nameInFolder,
                                       const DatabaseSetSink& sink);

}  // namespace romwriter
