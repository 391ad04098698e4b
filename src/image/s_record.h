#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "image/byte_sink.h"
#include "image/line_diagnostic.h"

namespace romwriter {

inline constexpr char kRecordCountLabel[] = "レコード数不一致:";

// Reads a Motorola S-record file one line (without its line end) at a time: hands the bytes of
// the data records S1, S2 and S3 to the sink, keeps the text of the header record S0, compares
// the count records S5 and S6 with the data records read before them, checks and passes over
// the termination records S7, S8 and S9, and reports bad lines, a type it does not know (S4,
// "SA") among them. A record that fails its checksum, is not made of hexadecimal digits or
// holds more than blanks after its checksum gives nothing. It never ends the load.
class SRecordReader {
 public:
  void Read(std::string_view line, std::uint64_t lineNumber, ByteSink& sink,
            const StatusSink& status);

  // The last good header record's text, as it reads on the screen; empty without one.
  const std::string& HeaderText() const { return header_; }

 private:
  std::uint64_t dataRecords_ = 0;
  std::string header_;
};

}  // namespace romwriter
