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

// What the test classes on the fixture share: a new window and writer for each test function,
// made by their init() through startBench() and dropped by their cleanup() through stopBench().
class WriterWindowTestBase {
 protected:
  // Empty when the window and the writer are up, else why not.
  std::string startBench() {
    m_bench = std::make_unique<WriterWindowFixture>();
    return m_bench->open();
  }
  void stopBench() { m_bench.reset(); }

  // The window, set to a 2764 (the shortest runs) on the virtual writer's port.
  Tmain& window() { return m_bench->window.window(); }
  RecordingDialogs& dialogs() { return m_bench->window.dialogs; }
  VirtualWriter& writer() { return *m_bench->writer; }

  std::unique_ptr<WriterWindowFixture> m_bench;
};

}  // namespace romwriter
