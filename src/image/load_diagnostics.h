#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace romwriter {

// What one load of an image file said about the file's lines, kept so that a transfer can
// stop before it sends a file that did not read cleanly.
class LoadDiagnostics {
 public:
  // How many of the diagnostics are kept to show the user.
  static constexpr std::size_t kShown = 10;

  // Takes one text of the load's status sink, with the number of times it was written.
  void Add(const std::string& text, std::uint64_t repeats);

  // Lines with at least one diagnostic; a line that draws several counts once.
  std::uint64_t BadLines() const { return badLines_; }
  // The first kShown diagnostics, a repeated one with its count.
  const std::vector<std::string>& First() const { return first_; }

 private:
  std::uint64_t badLines_ = 0;
  std::optional<std::uint64_t> lastLine_;
  std::vector<std::string> first_;
};

}  // namespace romwriter
