#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace romwriter {

// Texts on disk (settings file, image file lines) are Shift-JIS as Windows writes it (CP932);
// everything inside the program is UTF-8. Each thread keeps its own converters, so the
// calls are cheap enough for a whole grid.

// std::nullopt when the bytes are not CP932.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);

// std::nullopt when the text is not UTF-8 or holds a character CP932 lacks.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// For showing bytes of unknown origin: CP932 when the whole text decodes, else UTF-8 when it
// is valid, else CP932 with U+FFFD for each byte that does not decode. Never fails, and no
// byte disappears unseen.
std::string BytesToDisplayText(std::string_view bytes);

}  // namespace romwriter
