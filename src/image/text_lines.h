#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace romwriter {

// The lines of a text image file as the load reads them. A line ends at CR LF, CR or LF;
// Ctrl-Z ends the file; reading stops before an empty line; the first line is always read,
// so an empty file gives one empty line. Lines are views into the text.
class TextLines {
 public:
  explicit TextLines(std::string_view text) : text_(text) {}

  std::optional<std::string_view> Next();

 private:
  bool NextLineIsMissingOrEmpty() const;

  std::string_view text_;
  std::size_t position_ = 0;
  bool firstLine_ = true;
};

}  // namespace romwriter
