#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/cli_options.h"
#include "image/image_buffer.h"
#include "image/image_loader.h"
#include "platform/cancellation_token.h"

namespace romwriter::cli {

// The format a file command reads FILE in: --format when given, else by the file's extension.
// None, with the usage message written, for an unknown --format.
std::optional<int> CommandFormatIndex(std::string_view command, const ParsedArgs& args,
                                      const std::string& fileName);

// The options every command that loads a file takes.
inline constexpr std::array<OptionSpec, 3> kAddressFilterOptions{{
    {"swap", false, "swap the bytes of each even/odd pair, before the offset"},
    {"offset", true, "add N to every address of FILE before it is placed, e.g. -0xE000"},
    {"split", true, "W:I keeps the bytes whose address modulo W (2 or 4) is I, at address / W"},
}};

// The options of a command without a writer that refuses a file as the writer commands do.
inline constexpr std::array<OptionSpec, 1> kIgnoreBadLinesOption{{
    {"ignore-bad-lines", false, "use FILE even when some of its lines could not be read"},
}};
inline constexpr std::array<OptionSpec, 1> kPartialOption{{
    {"partial", false, "use the range even when some of FILE's bytes lie outside it"},
}};

// What a command takes of a file that did not load cleanly, and the size of the chip whose
// window an offset is offered for.
struct FileChecks {
  bool ignoreBadLines = false;
  bool partial = false;
  std::int64_t chipBytes = 0;
};

// --ignore-bad-lines and --partial.
FileChecks ReadFileChecks(const ParsedArgs& args, std::int64_t chipBytes);

// The load's options from --swap, --offset, --split and --format (without it, the format goes
// by the file's name or, when that says raw, its content); an error message when they do not
// parse.
std::string ReadLoadOptions(const ParsedArgs& args, LoadOptions& options);

// The window's file load for a command without the window: the image buffer erased, then the
// file read into it, the records' diagnostics and then the load's summary (with the bytes
// outside `start` to `end`) on standard error. False, with the reason written, when the file
// cannot be read, and as the writer commands refuse to send it: when it has bad lines (unless
// `checks` ignore them), gives no byte in the range (naming the offset that would bring it in)
// or bytes outside it (unless `checks` take the range alone). A read that a signal ended is
// the caller's to report, once `interruption` is set. `summary`, when given, receives what the
// file held.
bool LoadImageForCommand(std::string_view command, const std::string& fileName, int formatIndex,
                         const LoadOptions& options, std::int64_t start, std::int64_t end,
                         const FileChecks& checks, const CancellationToken& interruption,
                         ImageBuffer& image, LoadSummary* summary = nullptr);

// The dumps of a bus's byte lanes (--join), each loaded and checked as a file of its own (in
// --format, else by its name or content) over the image's addresses, with its summary on
// standard error, then interleaved into `image` and changed by the options' filters; the joined
// image's summary follows, and the joined image is checked over `start` to `end` as one file
// would be. False, with the reason written, when a lane or the joined image is refused.
bool LoadLanesForCommand(std::string_view command, const ParsedArgs& args,
                         std::span<const std::string> laneFiles, const LoadOptions& options,
                         std::int64_t start, std::int64_t end, const FileChecks& checks,
                         const CancellationToken& interruption, ImageBuffer& image);

// "romwriter-cli COMMAND: FILE: reason" for a file that cannot be read or written.
void ReportFileError(std::string_view command, const std::string& fileName, int errorCode);

}  // namespace romwriter::cli
