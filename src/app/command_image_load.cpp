#include "app/command_image_load.h"

#include <cstdio>
#include <iostream>

#include "app/terminal_text.h"
#include "image/format_choice.h"
#include "image/image_loader.h"

namespace romwriter::cli {

std::optional<int> CommandFormatIndex(std::string_view command, const ParsedArgs& args,
                                      const std::string& fileName) {
  const std::string* format = args.Value("format");
  if (!format) return FormatIndexForFileName(fileName);
  std::optional<int> chosen = FormatIndexForFormatName(*format);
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

bool LoadImageForCommand(std::string_view command, const std::string& fileName, int formatIndex,
                         ImageBuffer& image) {
  // A file of many bad records writes a line for each: standard error, unbuffered by default
  // (std::cerr flushes after every insertion), would cost a system call for each of them.
  // What std::cerr writes later flushes these lines first, so the order holds.
  static char diagnosticsBuffer[64 * 1024];
  std::setvbuf(stderr, diagnosticsBuffer, _IOFBF, sizeof diagnosticsBuffer);
  image.fill(kErasedByte);
  const LoadResult loaded = LoadImageFile(
      fileName, formatIndex, image, [](const std::string& text, std::uint64_t repeats) {
        const std::string line = EscapeControlBytes(RunText(text, repeats)) + '\n';
        std::fwrite(line.data(), 1, line.size(), stderr);
      });
  switch (loaded.status) {
    case LoadResult::Status::EmptyName:
      return false;  // the load has said so already
    case LoadResult::Status::IoFailed:
      ReportFileError(command, fileName, loaded.error.code);
      return false;
    case LoadResult::Status::Loaded:
      break;
  }
  return true;
}

}  // namespace romwriter::cli
