#pragma once

#include <cstdint>
#include <string>

#include "platform/text_pattern.h"
#include "platform/translation.h"

namespace romwriter {

// No image file a ROM comes from is this large; a load stops here, so that a device such as
// /dev/zero named as the file, or a binary file read as text, cannot keep it going for ever.
inline constexpr std::uint64_t kReadBound = 256ull * 1024 * 1024;

// What a load that stopped at the bound shows. It names no line: it counts as a bad line of
// its own, so an image cut there is not sent without the user's word.
inline std::string ReadBoundText() {
  return FillIn(Translate("読込上限:%1バイトで読み込みを打ち切りました"),
                {std::to_string(kReadBound)});
}

}  // namespace romwriter
