/*
 * Builds and parses the status-line diagnostics. LineDiagnostic joins a translated label, a line
 * number and a bracketed detail. DiagnosticLineNumber reads the number back from between the first
 * colon and the first '<'.
 */
#include "image/line_diagnostic.h"

#include <charconv>

#include "image/cp932.h"
#include "platform/translation.h"

namespace romwriter {

std::string LineDiagnostic(const char* label, std::uint64_t lineNumber, std::string_view detail) {
  std::string text(Translate(label));
  text += std::to_string(lineNumber);
  text += '<';
  text += detail;
  text += '>';
  return text;
}

std::optional<std::uint64_t> DiagnosticLineNumber(std::string_view text) {
  // Every label ends in its only ASCII colon: no byte of a Japanese text can be one, and the
  // English labels hold no other.
  const std::size_t colon = text.find(':');
  const std::size_t open = text.find('<');
  // Nothing between the colon and '<', or a '<' before the colon, gives no number.
  if (colon == std::string_view::npos || open == std::string_view::npos || open <= colon + 1) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  const char* const first = text.data() + colon + 1;
  const char* const last = text.data() + open;
  const auto [end, error] = std::from_chars(first, last, number);
  // The whole span must be digits: "12a" or a number too large for 64 bits gives no number.
  if (error != std::errc() || end != last) return std::nullopt;
  return number;
}

void ReportLine(const StatusSink& status, const char* label, std::uint64_t lineNumber,
                std::string_view line) {
  status(LineDiagnostic(label, lineNumber, BytesToDisplayText(line)));
}

void ReportLongLine(const StatusSink& status, std::uint64_t lineNumber, std::string_view line) {
  constexpr std::size_t kShownStart = 32;
  // Shows only the line's first 32 bytes, followed by an ellipsis.
  status(LineDiagnostic(kLongLineLabel, lineNumber,
                        BytesToDisplayText(line.substr(0, kShownStart)) + "…"));
}

std::string RunText(const std::string& text, std::uint64_t repeats) {
  if (repeats == 1) return text;
  return text + " ×" + std::to_string(repeats);
}

}  // namespace romwriter
