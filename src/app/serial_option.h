#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "writer/serial_number.h"

namespace romwriter::cli {

// --serial ADDR:START[:BYTES[:le|be]]: the spec, or the reason the text is not one.
struct ParsedSerialNumberSpec {
  std::optional<SerialNumberSpec> spec;
  std::string error;
};
ParsedSerialNumberSpec ParseSerialNumberSpec(std::string_view text);

}  // namespace romwriter::cli
