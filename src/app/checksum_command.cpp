// romwriter-cli checksum: the sums of an image file's range, as the writer page shows them,
// without a writer: "0x0000-0x1FFF sum16=0x1234 crc32=0x89ABCDEF".

#include <iostream>
#include <optional>
#include <string>

#include "app/cli_commands.h"
#include "app/command_image_load.h"
#include "app/terminal_text.h"
#include "image/rom_type.h"
#include "writer/range_checksum.h"

namespace romwriter::cli {
namespace {

constexpr OptionSpec kChecksumOptions[] = {
    {"type", true, "ROM type: 27256 (default), 27128, 2764 or 2864"},
    {"start", true, "first address, decimal or 0x-hexadecimal (default 0)"},
    {"end", true, "last address, inclusive (default and at most: the chip's last)"},
    {"format", true, "ihex, srec or raw (default: by FILE's extension)"},
};

int Usage(const std::string& message) {
  std::cerr << "romwriter-cli checksum: " << EscapeControlBytes(message) << '\n';
  return kExitUsage;
}

int RunChecksum(const ParsedArgs& args) {
  if (args.operands.size() != 1) return Usage("expects one FILE");
  const std::string& fileName = args.operands[0];
  std::string romType = "27256";
  if (const std::string* type = args.Value("type")) {
    if (!FindRomType(*type)) return Usage("unknown ROM type '" + *type + "'");
    romType = *type;
  }
  std::int32_t start = 0;
  std::int32_t end = 0;
  if (std::string error = ReadChipRange(args, romType, start, end); !error.empty()) {
    return Usage(error);
  }
  const std::optional<int> formatIndex = CommandFormatIndex("checksum", args, fileName);
  if (!formatIndex) return kExitUsage;
  ImageBuffer image;
  if (!LoadImageForCommand("checksum", fileName, *formatIndex, image)) return kExitFailure;
  const RangeChecksum sums = ChecksumOf(ImageRange(image, start, end));
  std::cout << RangeChecksumText(start, end, sums) << '\n';
  return kExitOk;
}

}  // namespace

const Command kChecksumCommand{
    "checksum", "FILE",
    "print the 16-bit sum and the CRC-32 of an image file over the range, without a writer",
    kChecksumOptions, RunChecksum};

}  // namespace romwriter::cli
