// romwriter-cli convert: the window's file load, then the buffer editor's save, without the
// window: any image file the window loads becomes the raw image file it would save.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "app/command_image_load.h"
#include "app/terminal_text.h"
#include "image/image_loader.h"
#include "image/raw_image_file.h"

namespace romwriter::cli {
namespace {

constexpr OptionSpec kConvertOptions[] = {
    {"format", true, "ihex, srec or raw (default: by INPUT's extension)"},
};

int RunConvert(const ParsedArgs& args) {
  if (args.operands.size() != 2) {
    std::cerr << "romwriter-cli convert: expects INPUT and OUTPUT\n";
    return kExitUsage;
  }
  const std::string& input = args.operands[0];
  const std::string& output = args.operands[1];
  const std::optional<int> formatIndex = CommandFormatIndex("convert", args, input);
  if (!formatIndex) return kExitUsage;
  ImageBuffer image;
  if (!LoadImageForCommand("convert", input, *formatIndex, image)) return kExitFailure;
  if (std::optional<IoError> error = WriteRawImageFile(output, image)) {
    ReportFileError("convert", output, error->code);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

const Command kConvertCommand{
    "convert",
    "INPUT OUTPUT",
    "load an Intel HEX, S-record or raw image file and write it as a raw image file",
    kConvertOptions,
    RunConvert,
};

}  // namespace romwriter::cli
