#pragma once

#include "writer/operator_panel.h"
#include "writer/writer_operations.h"

namespace romwriter {

// Clears the user's controls for the length of one operation, so that nothing the user does
// meanwhile (a second operation, a page turn, a ROM type change) can cut into it.
class PageControlLock {
 public:
  explicit PageControlLock(OperatorPanel& panel) : panel_(panel) {
    panel_.SetPageControlEnabled(false);
  }
  ~PageControlLock() { panel_.SetPageControlEnabled(true); }
  PageControlLock(const PageControlLock&) = delete;
  PageControlLock& operator=(const PageControlLock&) = delete;

 private:
  OperatorPanel& panel_;
};

// Closes the port on every way out of an operation, once the operation has tried to open it.
class PortSession {
 public:
  explicit PortSession(WriterOperations& operations) : operations_(operations) {}
  ~PortSession() { operations_.ClosePort(); }
  PortSession(const PortSession&) = delete;
  PortSession& operator=(const PortSession&) = delete;

 private:
  WriterOperations& operations_;
};

}  // namespace romwriter
