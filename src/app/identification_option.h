#pragma once

#include <string>

#include "app/cli_options.h"
#include "writer/identification_text.h"

namespace romwriter::cli {

// --id-query and --id-answer into the identification exchange; an error message when a text
// does not parse or has the wrong length.
std::string ReadIdentification(const ParsedArgs& args, Identification& identification);

}  // namespace romwriter::cli
