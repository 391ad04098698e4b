// romwriter-cli checksum: the sums of an image file's range, as the writer page shows them,
// without a writer: "0x0000-0x1FFF sum16=0x1234 crc32=0x89ABCDEF".

#include <algorithm>
#include <array>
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

constexpr auto kChecksumOptions =
    Join(std::array<OptionSpec, 4>{{
             {"type", true, "ROM type: 27256 (default), 27128, 2764 or 2864"},
             {"start", true, "first address, decimal or 0x-hexadecimal (default 0)"},
             {"end", true, "last address, inclusive (default and at most: the chip's last)"},
             {"format", true, "ihex, srec or raw (default: by FILE's extension, else its content)"},
         }},
         kAddressFilterOptions);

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
  // The range is clamped to the chip, as the window's range fields clamp it.
  const std::int32_t last = RomCapacity(romType) - 1;
  std::int32_t range[2] = {0, last};
  const char* names[2] = {"start", "end"};
  for (int i = 0; i < 2; ++i) {
    const std::string* text = args.Value(names[i]);
    if (!text) continue;
    const std::optional<std::int32_t> address = ParseAddress(*text);
    if (!address) return Usage("--" + std::string(names[i]) + " must be an address");
    range[i] = std::min(*address, last);
  }
  if (range[0] > range[1]) return Usage("--start lies above --end");
  const std::optional<int> formatIndex = CommandFormatIndex("checksum", args, fileName);
  if (!formatIndex) return kExitUsage;
  LoadOptions load;
  if (std::string error = ReadLoadOptions(args, load); !error.empty()) return Usage(error);
  ImageBuffer image;
  if (!LoadImageForCommand("checksum", fileName, *formatIndex, load, range[0], range[1], image)) {
    return kExitFailure;
  }
  const RangeChecksum sums = ChecksumOf(ImageRange(image, range[0], range[1]));
  std::cout << RangeChecksumText(range[0], range[1], sums) << '\n';
  return kExitOk;
}

}  // namespace

const Command kChecksumCommand{
    "checksum", "FILE",
    "print the 16-bit sum and the CRC-32 of an image file over the range, without a writer",
    kChecksumOptions, RunChecksum};

}  // namespace romwriter::cli
