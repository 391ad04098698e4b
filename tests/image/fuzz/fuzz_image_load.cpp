// libFuzzer target: arbitrary bytes through the text load of Intel HEX and S-record files.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "load_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  romwriter::fuzz::CheckTextLoad(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
