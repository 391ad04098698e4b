#pragma once

#include <array>
#include <string>

#include "app/cli_options.h"
#include "writer/identification_text.h"

namespace romwriter::cli {

// --id-query and --id-answer, for every command that talks to the writer.
inline constexpr std::array<OptionSpec, 2> kIdentificationOptions{{
    {"id-query", true, "identification query, 18 bytes; escapes \\r \\n \\\\ \\xHH"},
    {"id-answer", true, "expected identification answer, 21 bytes; same escapes"},
}};

// --id-query and --id-answer into the identification exchange; an error message when a text
// does not parse or has the wrong length.
std::string ReadIdentification(const ParsedArgs& args, Identification& identification);

}  // namespace romwriter::cli
