/*
 * Turns a command's options into a file load and decides, as the writer commands would, whether
 * the loaded image may be used. CommandFormatIndex and ReadLoadOptions read the format and the
 * address filters. LoadImageForCommand erases the buffer, loads one file while writing each
 * diagnostic line to a fully buffered standard error, prints the summary and hands it to
 * TakeLoadedFile for the verdict. LoadLanesForCommand runs that load for each lane over the whole
 * chip without filters, then joins the lanes with the filters and judges the joined image over the
 * command's range.
 */
#include "app/command_image_load.h"

#include <cstdio>
#include <iostream>
#include <tuple>
#include <vector>

#include "app/terminal_text.h"
#include "image/format_choice.h"
#include "image/image_loader.h"
#include "image/lane_join.h"
#include "image/load_diagnostics.h"
#include "writer/load_range_check.h"

namespace romwriter::cli {

std::optional<int> CommandFormatIndex(std::string_view command, const ParsedArgs& args,
                                      const std::string& fileName) {
  const std::string* format = args.Value("format");
  if (!format) return FormatIndexForFileName(fileName);
  std::optional<int> chosen = FormatIndexForFormatName(*format);
  // An unknown --format is reported here, so a caller that gets none only has to return the usage
  // status.
  if (!chosen) {
    std::cerr << "romwriter-cli " << command << ": unknown format '" << EscapeControlBytes(*format)
              << "' (ihex, srec, raw)\n";
  }
  return chosen;
}

void ReportFileError(std::string_view command, const std::string& fileName, int errorCode) {
  std::cerr << "romwriter-cli " << command << ": " << EscapeControlBytes(fileName) << ": "
            << ErrorBoxText(IoErrorText(errorCode)) << '\n';
}

std::string ReadLoadOptions(const ParsedArgs& args, LoadOptions& options) {
  // True only when --format is absent, so the loader may go by the file's name and content.
  options.formatFromName = args.Value("format") == nullptr;
  options.filters.swap = args.HasFlag("swap");
  // The offset is signed, so a file built to sit high, e.g. at 0xE000, can be moved down to 0 with
  // -0xE000.
  if (const std::string* text = args.Value("offset")) {
    const std::optional<std::int64_t> offset = ParseSignedNumber(*text);
    if (!offset) return "--offset must be a number, decimal or 0x-hexadecimal, e.g. -0xE000";
    options.filters.offset = *offset;
  }
  if (const std::string* text = args.Value("split")) {
    const std::optional<std::pair<int, int>> split = ParseSplit(*text);
    if (!split) return "--split must be W:I with W 2 or 4 and I below W, e.g. 2:0";
    // The parsed pair is (width, index): "2:0" sets splitWidth 2 and splitIndex 0.
    std::tie(options.filters.splitWidth, options.filters.splitIndex) = *split;
  }
  // An empty string means every option parsed; callers test it with empty().
  return {};
}

FileChecks ReadFileChecks(const ParsedArgs& args, std::int64_t chipBytes) {
  // The braces follow FileChecks's field order: ignoreBadLines, partial, chipBytes.
  return {args.HasFlag("ignore-bad-lines"), args.HasFlag("partial"), chipBytes};
}

namespace {

void PrintRefusal(const std::string& fileName, const std::string& text) {
  std::cerr << EscapeControlBytes(fileName + ": " + text) << '\n';
}

// As the writer commands answer the operator panel's questions, without a question.
bool TakeLoadedFile(const std::string& fileName, const LoadSummary& summary, std::int64_t start,
                    std::int64_t end, const FileChecks& checks) {
  // Bad lines are checked before the range, so a file with both is refused for its bad lines
  // alone.
  if (summary.badLines != 0 && !checks.ignoreBadLines) {
    PrintRefusal(fileName, std::to_string(summary.badLines) +
                               " bad line(s); refused (--ignore-bad-lines takes it all the same)");
    return false;
  }
  // Inside is taken, Partly only with --partial, and Missed leaves the switch for the refusal
  // below.
  switch (FitOf(summary, start, end)) {
    case RangeFit::Inside:
      return true;
    case RangeFit::Partly:
      if (checks.partial) return true;
      PrintRefusal(fileName, BytesOutsideRangeText(summary, start, end) +
                                 RawOverrunText(summary, start, end) +
                                 " Refused (--partial takes the range).");
      return false;
    case RangeFit::Missed:
      break;
  }
  std::string text = RangeMissedText(summary, start, end, checks.chipBytes) + " Refused";
  // When some offset would bring the file's bytes into a chip of checks.chipBytes, the refusal
  // names it as the --offset to give.
  if (const std::optional<std::int64_t> offset =
          OffsetForMissedRange(summary, start, end, checks.chipBytes)) {
    text += " (--offset " + SignedHexText(*offset) + ")";
  }
  PrintRefusal(fileName, text + '.');
  return false;
}

}  // namespace

bool LoadImageForCommand(std::string_view command, const std::string& fileName, int formatIndex,
                         const LoadOptions& options, std::int64_t start, std::int64_t end,
                         const FileChecks& checks, const CancellationToken& interruption,
                         ImageBuffer& image, LoadSummary* summaryOut) {
  // A file of many bad records writes a line for each: standard error, unbuffered by default
  // (std::cerr flushes after every insertion), would cost a system call for each of them.
  // What std::cerr writes later flushes these lines first, so the order holds.
  static char diagnosticsBuffer[64 * 1024];
  std::setvbuf(stderr, diagnosticsBuffer, _IOFBF, sizeof diagnosticsBuffer);
  // Erased first so that addresses the file leaves unwritten read as erased bytes rather than what
  // an earlier load left there.
  image.fill(kErasedByte);
  LoadDiagnostics diagnostics;
  LoadSummary summary;
  const LoadResult loaded = LoadImageFile(
      fileName, formatIndex, image,
      [&](const std::string& text, std::uint64_t repeats) {
        // Each diagnostic is both counted, for summary.badLines later, and written at once through
        // stdio, which the setvbuf above buffers.
        diagnostics.Add(text, repeats);
        const std::string line = EscapeControlBytes(RunText(text, repeats)) + '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
      },
      &summary, options);
  switch (loaded.status) {
    case LoadResult::Status::EmptyName:
      return false;  // the load has said so already
    case LoadResult::Status::IoFailed:
      // An interrupted read is not reported here: the caller sees the cancelled token and says it
      // was interrupted.
      if (!interruption.IsCancelled()) ReportFileError(command, fileName, loaded.error.code);
      return false;
    case LoadResult::Status::Loaded:
      break;
  }
  // The bad-line count is taken from the diagnostics before the summary is printed and judged.
  summary.badLines = diagnostics.BadLines();
  std::cerr << EscapeControlBytes(fileName + ": " + LoadSummaryText(summary, start, end)) << '\n';
  const bool taken = TakeLoadedFile(fileName, summary, start, end, checks);
  // Handed out even when the file is refused, so the caller has what the file held either way.
  if (summaryOut != nullptr) *summaryOut = std::move(summary);
  return taken;
}

bool LoadLanesForCommand(std::string_view command, const ParsedArgs& args,
                         std::span<const std::string> laneFiles, const LoadOptions& options,
                         std::int64_t start, std::int64_t end, const FileChecks& checks,
                         const CancellationToken& interruption, ImageBuffer& image) {
  std::vector<ImageBuffer> images(laneFiles.size());
  std::vector<LoadSummary> summaries(laneFiles.size());
  std::vector<ByteLane> lanes;
  std::string names;
  for (std::size_t k = 0; k < laneFiles.size(); ++k) {
    const std::optional<int> formatIndex = CommandFormatIndex(command, args, laneFiles[k]);
    // A lane is a file of its own: the filters apply to the joined image, not to each dump.
    const LoadOptions laneOptions{.formatFromName = options.formatFromName};
    // Each lane is checked over the whole chip, 0 to kChipBytes - 1, not the command's range,
    // which is checked once on the joined image; the first lane that fails ends the join, its
    // reason already written.
    if (!formatIndex ||
        !LoadImageForCommand(command, laneFiles[k], *formatIndex, laneOptions, 0,
                             static_cast<std::int64_t>(kChipBytes) - 1, checks, interruption,
                             images[k], &summaries[k])) {
      return false;
    }
    lanes.push_back({images[k], summaries[k]});
    // Names read e.g. "even.bin + odd.bin", the name the joined summary and any refusal carry.
    names += (k == 0 ? "" : " + ") + laneFiles[k];
  }
  // The command's swap, offset and split apply here, once, to the interleaved image.
  const LoadSummary joined = JoinLanes(lanes, options.filters, image);
  std::cerr << EscapeControlBytes(names + ": " + LoadSummaryText(joined, start, end)) << '\n';
  return TakeLoadedFile(names, joined, start, end, checks);
}

}  // namespace romwriter::cli
