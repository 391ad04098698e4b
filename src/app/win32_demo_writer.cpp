#include "app/demo_writer.h"

namespace romwriter {

std::optional<std::string> StartDemoWriter(std::string& error) {
  error = "it needs pseudo-terminals and exists only in the Linux build";
  return std::nullopt;
}

}  // namespace romwriter
