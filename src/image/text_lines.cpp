#include "image/text_lines.h"

#include <algorithm>

namespace romwriter {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';

}  // namespace

bool TextLines::NextLineIsMissingOrEmpty() const {
  if (position_ >= text_.size()) return true;
  const char next = text_[position_];
  return next == kCr || next == kLf || next == kCtrlZ;
}

// LF alone ends a line too: files written on this platform end their lines so, and reading
// them as one long line would load only the first record.
std::optional<std::string_view> TextLines::Next() {
  if (!firstLine_ && NextLineIsMissingOrEmpty()) return std::nullopt;
  firstLine_ = false;

  const std::size_t end = std::min(text_.find_first_of("\r\n\x1A", position_), text_.size());
  const std::string_view line = text_.substr(position_, end - position_);
  position_ = end;
  if (position_ < text_.size()) {
    const char lineEnd = text_[position_];
    if (lineEnd == kCtrlZ) {
      position_ = text_.size();  // nothing after Ctrl-Z is part of the file
    } else {
      ++position_;
      if (lineEnd == kCr && position_ < text_.size() && text_[position_] == kLf) ++position_;
    }
  }
  return line;
}

}  // namespace romwriter
