#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "image/io_error.h"
#include "image/read_bound.h"

namespace romwriter {

// No record is longer than 521 characters; a line is held up to this many bytes.
inline constexpr std::size_t kLongestLine = 64 * 1024;

// The lines of a text image file as the load reads them, taken from the file as they are
// needed, so that the load ends where the reading rules end it, however much follows.
// A line ends at CR LF, CR or LF; Ctrl-Z ends the file. Empty lines are passed over, as
// srec_cat passes them, but counted in the line numbers; a file with no line at all gives one
// empty line, so that it draws a diagnostic. A UTF-8 byte-order mark that a Windows editor put
// at the file's start is no part of its first line. A line longer than kLongestLine is handed
// on cut to its start (cut()), and the rest of it is passed over unheld, so that the lines
// after it are still read. No more than `bound` bytes are read (boundReached()): a binary file
// read as text may be large.
class TextLineReader {
 public:
  // Fills the front of `into` with the next bytes, at least one unless the input has ended
  // (`count` 0), without waiting for more than one read delivers.
  using ByteSource =
      std::function<std::optional<IoError>(std::span<char> into, std::size_t& count)>;

  explicit TextLineReader(ByteSource source, std::uint64_t bound = kReadBound);

  // The next line that is not empty, without its line end, valid until the next call;
  // std::nullopt once reading has ended, by the rules or by a failed read (error()).
  std::optional<std::string_view> Next();

  // The number of the line Next() last handed on, from 1, empty lines included.
  std::uint64_t lineNumber() const { return lineNumber_; }

  // Whether the line Next() last handed on was longer than kLongestLine.
  bool cut() const { return cut_; }

  // Ends the reading: reads on to the end of the file (or a Ctrl-Z), within the bound, and
  // counts the lines that begin with `first`.
  std::uint64_t CountLinesLeftBeginningWith(char first);

  bool boundReached() const { return boundReached_; }
  const std::optional<IoError>& error() const { return error_; }

 private:
  bool Fill();
  bool HasByte();
  void SkipByteOrderMark();
  void SkipLfAfterCr();
  void SkipRestOfCutLine();
  std::optional<std::string_view> TakeLine();
  std::string_view Take(std::size_t length, std::size_t consumed);

  ByteSource source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  bool sourceEnded_ = false;
  bool finished_ = false;
  bool atFileStart_ = true;
  bool handedOn_ = false;     // a line has been handed on
  bool lfMayFollow_ = false;  // the last line ended in CR: an LF right after it belongs to it
  bool cut_ = false;
  std::uint64_t lineNumber_ = 0;
  bool boundReached_ = false;
  std::uint64_t bound_;
  std::uint64_t read_ = 0;  // bytes taken from the source
  std::optional<IoError> error_;
};

}  // namespace romwriter
