// romwriter-cli convert: the window's file load, then the buffer editor's save, without the
// window: any image file the window loads becomes the raw image file it would save, or the
// Intel HEX or S-record file of a range.

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/cli_commands.h"
#include "app/command_image_load.h"
#include "app/interrupt_signals.h"
#include "app/terminal_text.h"
#include "image/format_choice.h"
#include "image/record_image_file.h"

namespace romwriter::cli {
namespace {

constexpr OptionSpec kConvertOptions[] = {
    {"format", true, "ihex, srec or raw (default: by INPUT's extension)"},
    {"to", true, "ihex, srec or raw: the format OUTPUT is written in (default: raw)"},
    {"start", true, "first address written to an ihex or srec OUTPUT (default: 0)"},
    {"end", true, "last address written to an ihex or srec OUTPUT (default: 0x7FFF)"},
};

// The last address a record OUTPUT can hold: the image's byte beyond the largest chip.
constexpr std::int32_t kLastImageAddress = static_cast<std::int32_t>(kImageBufSize) - 1;
constexpr std::int32_t kLastChipAddress = kLastImageAddress - 1;

struct OutputChoice {
  int formatIndex = kRawImageItem;
  std::uint32_t first = 0;
  std::uint32_t last = kLastChipAddress;
};

// The output's format and range from --to, --start and --end; an error message when they do
// not make sense.
std::string ReadOutputChoice(const ParsedArgs& args, OutputChoice& choice) {
  if (const std::string* to = args.Value("to")) {
    std::optional<int> chosen = FormatIndexForFormatName(*to);
    if (!chosen) return "unknown output format '" + *to + "' (ihex, srec, raw)";
    choice.formatIndex = *chosen;
  }
  const bool ranged = args.Value("start") != nullptr || args.Value("end") != nullptr;
  if (ranged && choice.formatIndex == kRawImageItem) {
    return "--start and --end need --to ihex or srec: a raw image file is the whole buffer";
  }
  for (auto [option, target] : {std::pair{"start", &choice.first}, {"end", &choice.last}}) {
    const std::string* text = args.Value(option);
    if (!text) continue;
    std::optional<std::int32_t> address = ParseAddress(*text);
    if (!address || *address > kLastImageAddress) {
      return "--" + std::string(option) + " must be an address from 0 to " +
             std::to_string(kLastImageAddress);
    }
    *target = static_cast<std::uint32_t>(*address);
  }
  if (choice.first > choice.last) return "--start lies above --end";
  return {};
}

int RunConvert(const ParsedArgs& args) {
  if (args.operands.size() != 2) {
    std::cerr << "romwriter-cli convert: expects INPUT and OUTPUT\n";
    return kExitUsage;
  }
  const std::string& input = args.operands[0];
  const std::string& outputFile = args.operands[1];
  const std::optional<int> formatIndex = CommandFormatIndex("convert", args, input);
  if (!formatIndex) return kExitUsage;
  OutputChoice output;
  if (std::string error = ReadOutputChoice(args, output); !error.empty()) {
    std::cerr << "romwriter-cli convert: " << EscapeControlBytes(error) << '\n';
    return kExitUsage;
  }
  // A signal during the save stops it before it replaces OUTPUT, and its temporary file goes.
  CancellationToken interruption;
  const InterruptSignals stopOnSignals(interruption);
  ImageBuffer image;
  if (!LoadImageForCommand("convert", input, *formatIndex, image)) return kExitFailure;
  const std::optional<IoError> error = WriteImageFile(outputFile, output.formatIndex, image,
                                                      output.first, output.last, &interruption);
  if (interruption.IsCancelled()) {
    std::cerr << "romwriter-cli convert: interrupted\n";
    return InterruptedExitStatus(interruption);
  }
  if (error) {
    ReportFileError("convert", outputFile, error->code);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

const Command kConvertCommand{
    "convert",
    "INPUT OUTPUT",
    "load an Intel HEX, S-record or raw image file and write it as a raw image file, or a range "
    "of it as Intel HEX or S-records",
    kConvertOptions,
    RunConvert,
};

}  // namespace romwriter::cli
