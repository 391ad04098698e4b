#pragma once

#include <string>
#include <string_view>

#include "image/format_choice.h"
#include "image/image_buffer.h"
#include "image/intel_hex_record.h"
#include "image/io_error.h"
#include "image/line_diagnostic.h"
#include "image/staging_area.h"
#include "image/text_line_reader.h"

namespace romwriter {

inline constexpr std::string_view kNoFileNameText = "ファイル名が指定されていません。";

struct LoadResult {
  enum class Status {
    Loaded,     // the image buffer holds the file's image
    EmptyName,  // nothing changed; kNoFileNameText went to the status sink
    IoFailed,   // `error` tells why; see LoadImageFile for the state of the image
  };
  Status status;
  IoError error{0};
};

// Builds a new image from the file in the format of the item index (format_choice.h).
// The image is erased to 0xFF only once the file is open, so a name that cannot be opened
// leaves the previous image as it was. A read that fails later leaves the image erased,
// apart from what a raw image read delivered before the failure. `status` receives every
// line diagnostic, in order; the last one is what the status line ends up showing.
LoadResult LoadImageFile(const std::string& fileName, int formatIndex, ImageBuffer& image,
                         const StatusSink& status);

enum class TextFormat { IntelHex, SRecord };

// One line, without its line end, through the record reader of the format.
RecordOutcome ReadTextRecord(TextFormat format, std::string_view line, std::uint64_t lineNumber,
                             StagingBuf& staging, const StatusSink& status);

// The text part of the load: every line that the reading rules reach goes to the format's
// record reader, and no line is read after the Intel HEX end-of-file record. `staging` is
// filled with 0xFF first.
std::optional<IoError> ReadTextImage(TextLineReader& lines, TextFormat format, StagingBuf& staging,
                                     const StatusSink& status);

}  // namespace romwriter
