#include "image/load_diagnostics.h"

#include "image/line_diagnostic.h"

namespace romwriter {

void LoadDiagnostics::Add(const std::string& text, std::uint64_t repeats) {
  // The readers go through the file in order, so the diagnostics of one line come together.
  const std::optional<std::uint64_t> line = DiagnosticLineNumber(text);
  if (!line || line != lastLine_) ++badLines_;
  lastLine_ = line;
  if (first_.size() < kShown) first_.push_back(RunText(text, repeats));
}

}  // namespace romwriter
