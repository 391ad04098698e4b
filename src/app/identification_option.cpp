/*
 * Applies --id-query and then --id-answer to the exchange, stopping at the first error so that a
 * bad query leaves the answer unset.
 */
#include "app/identification_option.h"

namespace romwriter::cli {

std::string ReadIdentification(const ParsedArgs& args, Identification& identification) {
  if (const std::string* query = args.Value("id-query")) {
    if (std::string error = identification.SetQuery(*query); !error.empty()) return error;
  }
  if (const std::string* answer = args.Value("id-answer")) {
    if (std::string error = identification.SetAnswer(*answer); !error.empty()) return error;
  }
  return {};
}

}  // namespace romwriter::cli
