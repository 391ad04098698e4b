/*
 * Starts `count` virtual writers on pseudo-terminals and returns their port paths. The static list
 * keeps each writer alive for the rest of the process. The first failure sets `error` and returns
 * an empty list.
 */
#include <memory>

#include "app/demo_writer.h"
#include "virtualwriter/virtual_writer.h"

namespace romwriter {

std::vector<std::string> StartDemoWriters(int count, std::string& error) {
  static std::vector<std::unique_ptr<VirtualWriter>> writers;
  std::vector<std::string> ports;
  for (int i = 0; i < count; ++i) {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
    if (!created.writer) {
      error = created.error;
      return {};
    }
    created.writer->start();
    ports.push_back(created.writer->slavePath());
    writers.push_back(std::move(created.writer));
  }
  return ports;
}

}  // namespace romwriter
