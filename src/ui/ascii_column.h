#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace romwriter {

// Stands for a byte that is no printable ASCII character, so that every byte keeps its place
// in the column.
inline constexpr char16_t kNoGlyphPlaceholder = u'.';

// The bytes of one grid row as the editor's ASCII column shows them: printable ASCII (0x20 to
// 0x7E) as itself, every other byte as a dot. A byte that a code page would join with its
// neighbour into one character would hide which byte is which.
QString AsciiColumnText(std::span<const std::uint8_t> bytes);

}  // namespace romwriter
