/*
 * Hashes one loose ROM file and hands it to the sink as a set without a name holding one ROM,
 * named as it stands in its folder. If the read fails, the error's text is returned and the sink
 * is never called.
 */
#include "identify/rom_file.h"

#include <span>

#include "image/io_error.h"
#include "platform/regular_file.h"

namespace romwriter {

std::optional<std::string> ReadRomFile(const std::string& path, std::string_view nameInFolder,
                                       const DatabaseSetSink& sink) {
  std::error_code error;
  const std::optional<std::string> bytes = ReadRegularFile(path, kLargestIndexedRom, error);
  if (!bytes) return IoErrorText(IoErrorForPath(error.value(), path).code);
  const RomDigest digest = DigestOf(
      {reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()});
  DatabaseSet set;
  // The size is the count of bytes read, so this ROM always has its size, CRC-32 and SHA-1 given.
  set.roms.push_back({std::string(nameInFolder), digest.size, digest.crc32, digest.sha1});
  sink(set);
  return std::nullopt;
}

}  // namespace romwriter
