#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "writer/identification.h"

namespace romwriter {

// Reads the C-style escapes \r, \n, \\ and \xHH (exactly two hexadecimal digits) in a text
// typed by the user: a command-line option or a settings file value. Any other backslash
// sequence is refused, with the reason in `error`.
std::optional<std::string> UnescapeIdText(std::string_view text, std::string& error);

// The inverse: printable ASCII as it is, a backslash doubled, CR and LF as \r and \n, every
// other byte as \xHH, so that an answer a writer gave can be shown and set as it came.
std::string EscapeIdText(std::string_view bytes);

// The identification exchange that a connection opens with. A writer whose firmware speaks
// other values than the defaults gets its own, given as escaped text. A value of the wrong
// length is refused with a message saying why, and the value in use stays.
class Identification {
 public:
  const std::string& query() const { return query_; }
  const std::string& answer() const { return answer_; }

  // Each returns an empty text when the value was taken, else why it was refused.
  std::string SetQuery(std::string_view escapedText);
  std::string SetAnswer(std::string_view escapedText);

 private:
  std::string query_{kDefaultIdQuery};
  std::string answer_{kDefaultIdAnswer};
};

}  // namespace romwriter
