#pragma once

// The check that the fuzzer runs on every input and that the regression test replays on
// every committed input: the text load of both formats over arbitrary bytes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "../text_source.h"
#include "image/image_loader.h"
#include "image/image_placement.h"
#include "image/text_line_reader.h"

namespace romwriter::fuzz {

inline void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "load check failed: %s\n", what);
  std::abort();
}

inline void CheckDiagnostic(const std::string& text, std::uint64_t repeats) {
  Require(repeats > 0, "a run holds at least one diagnostic");
  Require(!text.empty() && text.back() == '>', "a diagnostic ends with '>'");
  Require(text.find('<') != std::string::npos, "a diagnostic holds '<'");
}

// Each line is handed to the reader in a heap block of exactly its own size, so that
// AddressSanitizer stops any read past the end of the line; the image is a heap block of
// exactly its own size, so any store outside it is stopped too.
inline RecordOutcome ReadIsolatedLine(TextRecordReader& reader, std::string_view line,
                                      std::uint64_t lineNumber, ByteSink& sink) {
  auto copy = std::make_unique<char[]>(line.size());
  if (!line.empty()) std::memcpy(copy.get(), line.data(), line.size());
  return reader.Read(std::string_view(copy.get(), line.size()), lineNumber, sink, CheckDiagnostic);
}

inline void CheckTextLoad(std::string_view bytes) {
  for (TextFormat format : {TextFormat::IntelHex, TextFormat::SRecord}) {
    auto image = std::make_unique<ImageBuffer>();
    ImagePlacement placement(*image, kChipBytes, ImagePlacement::ErasedBytes::Count);
    TextRecordReader reader(format);
    // Seven bytes a read, so that lines and line ends fall across the reader's refills.
    TextLineReader lines(test::TextSource(bytes, 7));
    std::uint64_t lastLine = 0;
    while (std::optional<std::string_view> line = lines.Next()) {
      Require(line->size() <= kLongestLine, "a line is held only up to the longest line");
      Require(lines.lineNumber() > lastLine, "line numbers rise");
      lastLine = lines.lineNumber();
      if (ReadIsolatedLine(reader, *line, lastLine, placement) == RecordOutcome::EndOfFile) break;
    }
    // The frame as the file load runs it, over the same bytes.
    TextLineReader frameLines(test::TextSource(bytes));
    Require(!ReadTextImage(frameLines, format, placement, CheckDiagnostic), "no read fails");
  }
}

}  // namespace romwriter::fuzz
