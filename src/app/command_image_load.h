#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/cli_options.h"
#include "image/image_buffer.h"

namespace romwriter::cli {

// The format a file command reads FILE in: --format when given, else by the file's extension.
// None, with the usage message written, for an unknown --format.
std::optional<int> CommandFormatIndex(std::string_view command, const ParsedArgs& args,
                                      const std::string& fileName);

// The window's file load for a command without the window: the image buffer erased, then the
// file read into it, the records' diagnostics on standard error. False, with the reason
// written, when the file cannot be read.
bool LoadImageForCommand(std::string_view command, const std::string& fileName, int formatIndex,
                         ImageBuffer& image);

// "romwriter-cli COMMAND: FILE: reason" for a file that cannot be read or written.
void ReportFileError(std::string_view command, const std::string& fileName, int errorCode);

}  // namespace romwriter::cli
