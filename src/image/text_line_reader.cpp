#include "image/text_line_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace romwriter {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';

constexpr std::size_t kReadSize = 64 * 1024;

constexpr auto IsLineEnd = [](char c) { return c == kCr || c == kLf || c == kCtrlZ; };

}  // namespace

TextLineReader::TextLineReader(ByteSource source, std::uint64_t bound)
    : source_(std::move(source)), buffer_(kLongestLine + kReadSize), bound_(bound) {}

// Reads more behind what is held, moving the unread bytes to the front when the room
// behind them runs out. Called only while at most kLongestLine bytes are unread, so a
// read always has kReadSize bytes of room.
bool TextLineReader::Fill() {
  if (sourceEnded_) return false;
  if (begin_ == end_) {
    begin_ = end_ = 0;
  } else if (buffer_.size() - end_ < kReadSize) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= std::exchange(begin_, 0);
  }
  if (read_ >= bound_) {
    boundReached_ = sourceEnded_ = true;
    return false;
  }
  const std::size_t room =
      static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size() - end_, bound_ - read_));
  std::size_t count = 0;
  error_ = source_(std::span(buffer_).subspan(end_, room), count);
  if (error_ || count == 0) {
    sourceEnded_ = true;
    return false;
  }
  end_ += count;
  read_ += count;
  return true;
}

bool TextLineReader::HasByte() { return begin_ < end_ || Fill(); }

// Left to the next line rather than done at once, so that a line ended by CR is handed on
// without waiting for a byte that a pipe may never send.
void TextLineReader::SkipLfAfterCr() {
  if (std::exchange(lfMayFollow_, false) && HasByte() && buffer_[begin_] == kLf) ++begin_;
}

// Drops what is held of the line handed on cut, and reads on, dropping, to its end.
void TextLineReader::SkipRestOfCutLine() {
  if (!std::exchange(cut_, false)) return;
  while (HasByte()) {
    const auto found = std::find_if(buffer_.begin() + begin_, buffer_.begin() + end_, IsLineEnd);
    if (found == buffer_.begin() + end_) {
      begin_ = end_;
      continue;
    }
    begin_ = static_cast<std::size_t>(found - buffer_.begin()) + 1;
    lfMayFollow_ = *found == kCr;
    finished_ = *found == kCtrlZ;
    return;
  }
}

std::uint64_t TextLineReader::CountLinesLeftBeginningWith(char first) {
  SkipRestOfCutLine();
  std::uint64_t lines = 0;
  bool atLineStart = true;
  while (!finished_ && HasByte()) {
    const char c = buffer_[begin_++];
    if (c == kCtrlZ) break;
    if (IsLineEnd(c)) {
      atLineStart = true;
    } else {
      if (atLineStart && c == first) ++lines;
      atLineStart = false;
    }
  }
  finished_ = true;
  return lines;
}

std::string_view TextLineReader::Take(std::size_t length, std::size_t consumed) {
  const std::string_view line(buffer_.data() + begin_, length);
  begin_ += consumed;
  return line;
}

// Windows editors begin a UTF-8 text with the mark EF BB BF; it is no byte of the records.
void TextLineReader::SkipByteOrderMark() {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (!std::exchange(atFileStart_, false)) return;
  while (end_ - begin_ < kMark.size() && Fill()) {
  }
  if (std::string_view(buffer_.data() + begin_, end_ - begin_).starts_with(kMark)) {
    begin_ += kMark.size();
  }
}

// Empty lines are passed over here, each counted, so that the records after them are read.
std::optional<std::string_view> TextLineReader::Next() {
  SkipRestOfCutLine();
  SkipByteOrderMark();
  while (!finished_) {
    SkipLfAfterCr();
    if (!HasByte() || buffer_[begin_] == kCtrlZ) break;
    ++lineNumber_;
    if (IsLineEnd(buffer_[begin_])) {
      lfMayFollow_ = buffer_[begin_++] == kCr;
      continue;
    }
    handedOn_ = true;
    return TakeLine();
  }
  finished_ = true;
  if (std::exchange(handedOn_, true) || error_) return std::nullopt;
  lineNumber_ = 1;
  return std::string_view();
}

// LF alone ends a line too: files written on this platform end their lines so, and reading
// them as one long line would load only the first record.
std::optional<std::string_view> TextLineReader::TakeLine() {
  std::size_t scanned = 0;  // bytes after begin_ known to hold no line end
  for (;;) {
    const char* from = buffer_.data() + begin_;
    const char* last = buffer_.data() + end_;
    const char* found = std::find_if(from + scanned, last, IsLineEnd);
    if (found != last) {
      const std::size_t length = static_cast<std::size_t>(found - from);
      if (length > kLongestLine) break;
      lfMayFollow_ = *found == kCr;
      finished_ = *found == kCtrlZ;  // nothing after Ctrl-Z is part of the file
      return Take(length, length + 1);
    }
    scanned = end_ - begin_;
    if (scanned > kLongestLine) break;
    if (!Fill()) {
      finished_ = true;
      if (error_) return std::nullopt;
      return Take(scanned, scanned);  // the last line needs no line end
    }
  }
  cut_ = true;
  return Take(kLongestLine, 0);
}

}  // namespace romwriter
