/*
 * Starts no demo writers here: it returns an empty list and sets the reason in the error text.
 */
#include "app/demo_writer.h"

namespace romwriter {

std::vector<std::string> StartDemoWriters(int, std::string& error) {
  error = "they need pseudo-terminals and exist only in the Linux build";
  return {};
}

}  // namespace romwriter
