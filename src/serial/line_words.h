#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace romwriter {

// The words the component accepts for its `stopbit` and `paritymode` texts, compared byte for
// byte. No value for a word it does not know: the driver's setting then stays.
std::optional<std::uint8_t> StopBitsForWord(std::string_view word);
std::optional<std::uint8_t> ParityForWord(std::string_view word);

}  // namespace romwriter
