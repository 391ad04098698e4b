// romwriter-cli checksum: the sums of an image file's range, as the writer page shows them,
// without a writer: "0x0000-0x1FFF sum16=0x1234 crc32=0x89ABCDEF".

#include <array>
#include <iostream>
#include <optional>
#include <string>

#include "app/cli_commands.h"
#include "app/command_image_load.h"
#include "app/interrupt_signals.h"
#include "app/terminal_text.h"
#include "image/rom_type.h"
#include "writer/range_checksum.h"

namespace romwriter::cli {
namespace {

constexpr auto kChecksumOptions =
    Join(Join(std::array<OptionSpec, 4>{{
                  {"type", true, "ROM type: 27256 (default), 27128, 2764 or 2864"},
                  {"start", true, "first address, decimal or 0x-hexadecimal (default 0)"},
                  {"end", true, "last address, inclusive (default and at most: the chip's last)"},
                  {"format", true,
                   "ihex, srec or raw (default: by FILE's extension, else its content)"},
              }},
              kAddressFilterOptions),
         kIgnoreBadLinesOption);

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
  LoadOptions load;
  if (std::string error = ReadLoadOptions(args, load); !error.empty()) return Usage(error);
  // A signal ends the load at its next read, and the command with the shell's status for it.
  CancellationToken interruption;
  const InterruptSignals stopOnSignals(interruption);
  ImageBuffer image;
  // The sums of a part of a larger image are a question worth asking; those of a range the
  // file gives nothing in are a blank chip's, and never the answer wanted.
  FileChecks checks = ReadFileChecks(args, RomCapacity(romType));
  checks.partial = true;
  const bool loaded =
      LoadImageForCommand("checksum", fileName, *formatIndex, load, start, end, checks,
                          interruption, image);
  if (interruption.IsCancelled()) {
    std::cerr << "romwriter-cli checksum: interrupted\n";
    return InterruptedExitStatus(interruption);
  }
  if (!loaded) return kExitFailure;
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
