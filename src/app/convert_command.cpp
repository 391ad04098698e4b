// romwriter-cli convert: the window's file load, then the buffer editor's save, without the
// window: any image file the window loads becomes the raw image file it would save, or the
// raw, Intel HEX or S-record file of a range. A file that `program` would refuse to send is
// refused here too, so that a conversion never hides what the transfer would have stopped at.

#include <array>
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
#include "image/raw_image_file.h"
#include "image/record_image_file.h"

namespace romwriter::cli {
namespace {

constexpr auto kConvertOptions = Join(
    Join(std::array<OptionSpec, 4>{{
             {"format", true, "ihex, srec or raw (default: by INPUT's extension, else its content)"},
             {"to", true, "ihex, srec or raw: the format OUTPUT is written in (default: raw)"},
             {"start", true, "first address written to OUTPUT (default: 0)"},
             {"end", true, "last address written to OUTPUT (default: 0x7FFF)"},
         }},
         kAddressFilterOptions),
    Join(kIgnoreBadLinesOption, kPartialOption));

// The last address a record OUTPUT can hold: the image's byte beyond the largest chip.
constexpr std::int32_t kLastImageAddress = static_cast<std::int32_t>(kImageBufSize) - 1;
constexpr std::int32_t kLastChipAddress = kLastImageAddress - 1;

struct OutputChoice {
  int formatIndex = kRawImageItem;
  bool ranged = false;  // --start or --end: else a raw OUTPUT is the whole image
  std::uint32_t first = 0;
  std::uint32_t last = kLastChipAddress;
};

// The size of the chip whose window an offset is offered for: the range's, as a power of two.
std::int64_t ChipBytesOf(const OutputChoice& output) {
  std::int64_t bytes = 1;
  while (bytes < std::int64_t{output.last} - output.first + 1) bytes *= 2;
  return bytes;
}

// The output's format and range from --to, --start and --end; an error message when they do
// not make sense.
std::string ReadOutputChoice(const ParsedArgs& args, OutputChoice& choice) {
  if (const std::string* to = args.Value("to")) {
    std::optional<int> chosen = FormatIndexForFormatName(*to);
    if (!chosen) return "unknown output format '" + *to + "' (ihex, srec, raw)";
    choice.formatIndex = *chosen;
  }
  choice.ranged = args.Value("start") != nullptr || args.Value("end") != nullptr;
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

std::optional<IoError> Write(const std::string& fileName, const OutputChoice& output,
                             const ImageBuffer& image, const CancellationToken& interruption) {
  if (output.formatIndex == kRawImageItem && output.ranged) {
    return WriteRawImageFile(
        fileName, std::span(image).subspan(output.first, output.last - output.first + 1),
        &interruption);
  }
  return WriteImageFile(fileName, output.formatIndex, image, output.first, output.last,
                        &interruption);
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
  LoadOptions load;
  std::string error = ReadOutputChoice(args, output);
  if (error.empty()) error = ReadLoadOptions(args, load);
  if (!error.empty()) {
    std::cerr << "romwriter-cli convert: " << EscapeControlBytes(error) << '\n';
    return kExitUsage;
  }
  // A signal during the save stops it before it replaces OUTPUT, and its temporary file goes.
  CancellationToken interruption;
  const InterruptSignals stopOnSignals(interruption);
  ImageBuffer image;
  const bool loaded =
      LoadImageForCommand("convert", input, *formatIndex, load, output.first, output.last,
                          ReadFileChecks(args, ChipBytesOf(output)), interruption, image);
  if (interruption.IsCancelled()) {
    std::cerr << "romwriter-cli convert: interrupted\n";
    return InterruptedExitStatus(interruption);
  }
  if (!loaded) return kExitFailure;
  const std::optional<IoError> written = Write(outputFile, output, image, interruption);
  if (interruption.IsCancelled()) {
    std::cerr << "romwriter-cli convert: interrupted\n";
    return InterruptedExitStatus(interruption);
  }
  if (written) {
    ReportFileError("convert", outputFile, written->code);
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

const Command kConvertCommand{
    "convert",
    "INPUT OUTPUT",
    "load an Intel HEX, S-record or raw image file and write it as a raw image file, or a range "
    "of it as raw bytes, Intel HEX or S-records",
    kConvertOptions,
    RunConvert,
};

}  // namespace romwriter::cli
