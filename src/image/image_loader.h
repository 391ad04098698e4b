#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "image/address_filters.h"
#include "image/byte_sink.h"
#include "image/format_choice.h"
#include "image/image_buffer.h"
#include "image/intel_hex_record.h"
#include "image/io_error.h"
#include "image/line_diagnostic.h"
#include "image/load_summary.h"
#include "image/s_record.h"
#include "image/text_line_reader.h"

namespace romwriter {

inline constexpr char kNoFileNameText[] = "ファイル名が指定されていません。";

struct LoadResult {
  enum class Status {
    Loaded,     // the image buffer holds the file's image
    EmptyName,  // nothing changed; kNoFileNameText went to the status sink
    IoFailed,   // `error` tells why; see LoadImageFile for the state of the image
  };
  Status status;
  IoError error{0};
};

struct LoadOptions {
  AddressFilters filters;
  // The format index came from the name's extension, not from the user: a file read as a raw
  // image whose first line is an Intel HEX or S-record line is read as that format instead.
  bool formatFromName = false;
};

// Builds a new image from the file in the format of the item index (format_choice.h), each
// byte's address changed by the options' filters. Only bytes that land on 0 to 0x7FFF (a raw
// image: 0 to 0x8000) reach the image; the summary counts the others. The image is erased to
// 0xFF only once the file is open, so a name that cannot be opened leaves the previous image
// as it was. A read that fails later leaves the image erased, apart from what a raw image
// read delivered before the failure. `status` receives every line diagnostic, in order; the
// last one is what the status line ends up showing; a record that gives a chip address
// another value than an earlier record gave it is one of them, and the later value stays. A
// `summary`, when asked for, receives what the file held once it has loaded.
LoadResult LoadImageFile(const std::string& fileName, int formatIndex, ImageBuffer& image,
                         const StatusSink& status, LoadSummary* summary = nullptr,
                         const LoadOptions& options = {});

enum class TextFormat { IntelHex, SRecord };

// The record reader of a text format, one line (without its line end) at a time.
class TextRecordReader {
 public:
  explicit TextRecordReader(TextFormat format) : format_(format) {}
  RecordOutcome Read(std::string_view line, std::uint64_t lineNumber, ByteSink& sink,
                     const StatusSink& status);
  const std::string& HeaderText() const { return sRecord_.HeaderText(); }

 private:
  TextFormat format_;
  IntelHexReader intelHex_;
  SRecordReader sRecord_;
};

// The text part of the load: every line that the reading rules reach goes to the format's
// record reader, and no line is read after the Intel HEX end-of-file record. An over-long
// line, record lines after the end record and a stop at the read bound are each reported as a
// bad line. `headerText`, when given, receives the S-record header's text.
std::optional<IoError> ReadTextImage(TextLineReader& lines, TextFormat format, ByteSink& sink,
                                     const StatusSink& status, std::string* headerText = nullptr);

}  // namespace romwriter
