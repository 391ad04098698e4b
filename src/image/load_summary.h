#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "image/staging_area.h"

namespace romwriter {

// What a loaded file held: which of the addresses it can reach (0 to 0xFFFF) it gave a byte,
// and how many of its lines were bad (LoadDiagnostics counts them). The image itself keeps only
// 0 to 0x7FFF.
struct LoadSummary {
  int formatIndex = 0;  // the item of format_choice.h the file was read as
  std::vector<bool> defined = std::vector<bool>(kStagingSize, false);
  std::uint64_t badLines = 0;

  std::size_t DefinedBytes() const;
  std::optional<std::uint32_t> Lowest() const;
  std::optional<std::uint32_t> Highest() const;
};

// One line for the status line and the log, e.g.
// "インテルＨＥＸ: 256バイト 0x0100～0x01FF 異常行 1"; a file that defined nothing says so.
std::string LoadSummaryText(const LoadSummary& summary);

// The addresses a text load defined: a byte stored into a staging area filled with 0xFF and
// into one filled with 0x00 differs from the fill in at least one of them, whatever its value.
void MarkDefined(const StagingBuf& erasedFill, const StagingBuf& zeroFill, LoadSummary& summary);

}  // namespace romwriter
