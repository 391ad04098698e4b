#include <memory>

#include "app/demo_writer.h"
#include "virtualwriter/virtual_writer.h"

namespace romwriter {

std::optional<std::string> StartDemoWriter(std::string& error) {
  static std::unique_ptr<VirtualWriter> writer;
  VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
  if (!created.writer) {
    error = created.error;
    return std::nullopt;
  }
  writer = std::move(created.writer);
  writer->start();
  return writer->slavePath();
}

}  // namespace romwriter
