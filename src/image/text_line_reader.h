#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "image/io_error.h"

namespace romwriter {

// No record is longer than 521 characters; a line is held up to this many bytes.
inline constexpr std::size_t kLongestLine = 64 * 1024;

// The lines of a text image file as the load reads them, taken from the file as they are
// needed, so that the load ends where the reading rules end it, however much follows.
// A line ends at CR LF, CR or LF; Ctrl-Z ends the file; reading stops before an empty line;
// the first line is always read, so an empty file gives one empty line. A line longer than
// kLongestLine is handed on cut to its start and ends the reading: no record file holds one,
// and what follows it (a binary file read as text, a device such as /dev/zero) may not end.
class TextLineReader {
 public:
  // Fills the front of `into` with the next bytes, at least one unless the input has ended
  // (`count` 0), without waiting for more than one read delivers.
  using ByteSource =
      std::function<std::optional<IoError>(std::span<char> into, std::size_t& count)>;

  explicit TextLineReader(ByteSource source);

  // The next line, without its line end, valid until the next call; std::nullopt once
  // reading has ended, by the rules or by a failed read (error()).
  std::optional<std::string_view> Next();

  const std::optional<IoError>& error() const { return error_; }

 private:
  bool Fill();
  bool HasByte();
  void SkipLfAfterCr();
  std::string_view Take(std::size_t length, std::size_t consumed);

  ByteSource source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // first unread byte
  std::size_t end_ = 0;    // one past the last byte read
  bool sourceEnded_ = false;
  bool finished_ = false;
  bool firstLine_ = true;
  bool lfMayFollow_ = false;  // the last line ended in CR: an LF right after it belongs to it
  std::optional<IoError> error_;
};

}  // namespace romwriter
