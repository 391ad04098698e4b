#pragma once

#include <functional>

#include "platform/cancellation_token.h"
#include "ui/operation_panel.h"
#include "writer/operation_thread.h"
#include "writer/writer_operations.h"

namespace romwriter {

class Tmain;

// The window's writer operations, one at a time, each on a thread of its own as romwriter-cli
// runs it: the serial component with its plain line-event queue, and the window reached
// through an OperationPanel. Nothing the window does (a modal box, a menu, a resize, the close
// question) holds a transfer up. The page control is disabled from the start of an operation
// until the window has taken its end.
class WindowOperations {
 public:
  using Operation = std::function<void(WriterOperations&)>;

  explicit WindowOperations(Tmain& window);
  // A run still going is cut short: its port is cancelled, its questions answered No.
  ~WindowOperations();
  WindowOperations(const WindowOperations&) = delete;
  WindowOperations& operator=(const WindowOperations&) = delete;

  // Runs `operation` on its thread; once it has ended, the window takes back the image buffer
  // if the operation wrote into it, then `ended` runs on the window's thread, and then the page
  // control is enabled again. False, and nothing runs, while an operation runs.
  bool Start(Operation operation, std::function<void()> ended = {});
  // From a Start until the window has taken that operation's end.
  bool Running() const { return m_running; }
  // Its settings (the identification), which are read by the operations.
  WriterOperations& Writer() { return m_writer; }

 private:
  void End(const std::function<void()>& ended);

  Tmain& m_window;
  CancellationToken m_cancellation;
  OperationPanel m_panel;
  WriterOperations m_writer;
  OperationThread m_thread;
  bool m_running = false;
};

}  // namespace romwriter
