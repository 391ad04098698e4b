// romwriter-cli convert: the window's file load, then the buffer editor's save, without the
// window: any image file the window loads becomes the raw image file it would save.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_commands.h"
#include "app/terminal_text.h"
#include "image/image_loader.h"
#include "image/raw_image_file.h"

namespace romwriter::cli {
namespace {

constexpr OptionSpec kConvertOptions[] = {
    {"format", true, "ihex, srec or raw (default: by INPUT's extension)"},
};

void ReportIoError(const std::string& fileName, IoError error) {
  std::cerr << "romwriter-cli convert: " << EscapeControlBytes(fileName) << ": "
            << ErrorBoxText(IoErrorText(error.code)) << '\n';
}

int RunConvert(const ParsedArgs& args) {
  if (args.operands.size() != 2) {
    std::cerr << "romwriter-cli convert: expects INPUT and OUTPUT\n";
    return kExitUsage;
  }
  const std::string& input = args.operands[0];
  const std::string& output = args.operands[1];
  int formatIndex = FormatIndexForFileName(input);
  if (const std::string* format = args.Value("format")) {
    std::optional<int> chosen = FormatIndexForFormatName(*format);
    if (!chosen) {
      std::cerr << "romwriter-cli convert: unknown format '" << EscapeControlBytes(*format)
                << "' (ihex, srec, raw)\n";
      return kExitUsage;
    }
    formatIndex = *chosen;
  }

  // A file of many bad records writes a line for each: standard error, unbuffered by default
  // (std::cerr flushes after every insertion), would cost a system call for each of them.
  // What std::cerr writes later flushes these lines first, so the order holds.
  static char diagnosticsBuffer[64 * 1024];
  std::setvbuf(stderr, diagnosticsBuffer, _IOFBF, sizeof diagnosticsBuffer);
  ImageBuffer image;
  image.fill(kErasedByte);
  const LoadResult loaded =
      LoadImageFile(input, formatIndex, image, [](const std::string& text, std::uint64_t repeats) {
        const std::string line = EscapeControlBytes(RunText(text, repeats)) + '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
      });
  switch (loaded.status) {
    case LoadResult::Status::EmptyName:
      return kExitFailure;  // the load has said so already
    case LoadResult::Status::IoFailed:
      ReportIoError(input, loaded.error);
      return kExitFailure;
    case LoadResult::Status::Loaded:
      break;
  }
  if (std::optional<IoError> error = WriteRawImageFile(output, image)) {
    ReportIoError(output, *error);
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
