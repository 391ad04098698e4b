#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/cli_options.h"
#include "image/image_buffer.h"
#include "image/image_loader.h"

namespace romwriter::cli {

// The format a file command reads FILE in: --format when given, else by the file's extension.
// None, with the usage message written, for an unknown --format.
std::optional<int> CommandFormatIndex(std::string_view command, const ParsedArgs& args,
                                      const std::string& fileName);

// The options every command that loads a file takes.
inline constexpr std::array<OptionSpec, 2> kAddressFilterOptions{{
    {"offset", true, "add N to every address of FILE before it is placed, e.g. -0xE000"},
    {"split", true, "W:I keeps the bytes whose address modulo W (2 or 4) is I, at address / W"},
}};

// The load's options from --offset, --split and --format (without it, the format goes by the
// file's name or, when that says raw, its content); an error message when they do not parse.
std::string ReadLoadOptions(const ParsedArgs& args, LoadOptions& options);

// The window's file load for a command without the window: the image buffer erased, then the
// file read into it, the records' diagnostics and then the load's summary (with the bytes
// outside `start` to `end`) on standard error. False, with the reason written, when the file
// cannot be read. `summary`, when given, receives what the file held.
bool LoadImageForCommand(std::string_view command, const std::string& fileName, int formatIndex,
                         const LoadOptions& options, std::int64_t start, std::int64_t end,
                         ImageBuffer& image, LoadSummary* summary = nullptr);

// "romwriter-cli COMMAND: FILE: reason" for a file that cannot be read or written.
void ReportFileError(std::string_view command, const std::string& fileName, int errorCode);

}  // namespace romwriter::cli
