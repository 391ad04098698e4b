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
// A line ends at CR LF, CR or LF; Ctrl-Z ends the file; reading stops before an empty line;
// the first line is always read, so an empty file gives one empty line. A line longer than
// kLongestLine is handed on cut to its start (cut()), and the rest of it is passed over unheld,
// so that the lines after it are still read. No more than `bound` bytes are read
// (boundReached()): a binary file read as text, or a device such as /dev/zero, may not end.
class TextLineReader {
 public:
  // Fills the front of `into` with the next bytes, at least one unless the input has ended
  // (`count` 0), without waiting for more than one read delivers.
  using ByteSource =
      std::function<std::optional<IoError>(std::span<char> into, std::size_t& count)>;

  explicit TextLineReader(ByteSource source, std::uint64_t bound = kReadBound);

  // The next line, without its line end, valid until the next call; std::nullopt once
  // reading has ended, by the rules or by a failed read (error()).
  std::optional<std::string_view> Next();

  // Whether the line Next() last handed on was longer than kLongestLine.
  bool cut() const { return cut_; }

  // After reading ended before an empty line: reads on to the end of the file, within the
  // bound, and counts the lines that are not empty. 0 when reading ended otherwise.
  std::uint64_t CountLinesLeft();

  bool boundReached() const { return boundReached_; }
  const std::optional<IoError>& error() const { return error_; }

 private:
  bool Fill();
  bool HasByte();
  void SkipLfAfterCr();
  void SkipRestOfCutLine();
  std::string_view Take(std::size_t length, std::size_t consumed);

  ByteSource source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  bool sourceEnded_ = false;
  bool finished_ = false;
  bool firstLine_ = true;
  bool lfMayFollow_ = false;  // the last line ended in CR: an LF right after it belongs to it
  bool cut_ = false;
  bool endedAtEmptyLine_ = false;
  bool boundReached_ = false;
  std::uint64_t bound_;
  std::uint64_t read_ = 0;  // bytes taken from the source
  std::optional<IoError> error_;
};

}  // namespace romwriter
