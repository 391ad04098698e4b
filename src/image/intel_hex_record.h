#pragma once

#include <cstdint>
#include <string_view>

#include "image/byte_sink.h"
#include "image/line_diagnostic.h"

namespace romwriter {

enum class RecordOutcome { Continue, EndOfFile };

// Reads an Intel HEX file one line (without its line end) at a time: hands the data records'
// bytes to the sink at their full address, reports bad lines, and tells when the end-of-file
// record came. It keeps the address base that the extended address records (02 and 04) set for
// the data records after them; the start address records (03 and 05) place nothing. A line that
// fails its checksum, is not made of hexadecimal digits or holds more than blanks after its
// checksum gives no byte, changes no base and ends nothing: an end record counts only whole.
class IntelHexReader {
 public:
  RecordOutcome Read(std::string_view line, std::uint64_t lineNumber, ByteSink& sink,
                     const StatusSink& status);

 private:
  std::uint64_t base_ = 0;
};

}  // namespace romwriter
