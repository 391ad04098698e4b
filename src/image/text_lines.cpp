#include "image/text_lines.h"

#include <algorithm>

namespace romwriter {
namespace {

constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = '\x1A';

constexpr auto IsLineEnd = [](char c) { return c == kCr || c == kLf || c == kCtrlZ; };

}  // namespace

bool TextLines::NextLineIsMissingOrEmpty() const {
  return position_ >= text_.size() || IsLineEnd(text_[position_]);
}

// LF alone ends a line too: files written on this platform end their lines so, and reading
// them as one long line would load only the first record.
std::optional<std::string_view> TextLines::Next() {
  if (!firstLine_ && NextLineIsMissingOrEmpty()) return std::nullopt;
  firstLine_ = false;

  const std::size_t end = static_cast<std::size_t>(
      std::find_if(text_.begin() + position_, text_.end(), IsLineEnd) - text_.begin());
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
