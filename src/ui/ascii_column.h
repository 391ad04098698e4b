#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace romwriter {

// Stands for a byte that has no glyph of its own: a control code, or a byte that is no
// Shift-JIS character. The column shows every byte, so none may vanish from the text.
inline constexpr char16_t kNoGlyphPlaceholder = u'.';

// The bytes of one grid row as the editor's ASCII column shows them: Shift-JIS (CP932), a lead
// byte and the byte after it as one double-width character.
QString AsciiColumnText(std::span<const std::uint8_t> bytes);

}  // namespace romwriter
