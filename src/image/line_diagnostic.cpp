#include "image/line_diagnostic.h"

#include "image/cp932.h"

namespace romwriter {

std::string LineDiagnostic(std::string_view label, std::uint64_t lineNumber,
                           std::string_view detail) {
  std::string text(label);
  text += std::to_string(lineNumber);
  text += '<';
  text += detail;
  text += '>';
  return text;
}

void ReportLine(const StatusSink& status, std::string_view label, std::uint64_t lineNumber,
                std::string_view line) {
  status(LineDiagnostic(label, lineNumber, BytesToDisplayText(line)));
}

std::string RunText(const std::string& text, std::uint64_t repeats) {
  if (repeats == 1) return text;
  return text + " ×" + std::to_string(repeats);
}

}  // namespace romwriter
