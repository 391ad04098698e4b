#pragma once

#include <memory>
#include <string>

#include "virtualwriter/virtual_writer.h"
#include "window_fixture.h"

namespace romwriter {

// A virtual writer serving on a pseudo-terminal, and a window set on its port with a 2764
// (the shortest runs). The window closes before the writer stops.
struct WriterWindowFixture {
  // Empty when both are up, else why the writer could not start.
  std::string open() {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
    if (created.writer == nullptr) return created.error;
    writer = std::move(created.writer);
    writer->start();
    UseWriter2764(window.open(), writer->slavePath());
    return {};
  }

  std::unique_ptr<VirtualWriter> writer;
  WindowFixture window;
};

}  // namespace romwriter
