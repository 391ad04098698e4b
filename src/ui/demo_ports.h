#pragma once

#include <QStringList>
#include <memory>
#include <string>

#include "serial/comm_port.h"

namespace romwriter {

// Demo mode's promise that nothing reaches a real writer: once the simulated writers' ports are
// set, the window and its dialogs open no other port, whatever name the box holds or the
// settings file kept. A handle: copies share the ports, so a run on a thread of its own still
// sees them while the window goes away.
class DemoPorts {
 public:
  DemoPorts();

  // Once, before any operation starts.
  void Set(const QStringList& ports);
  bool Active() const;
  QStringList Ports() const;
  // Always, outside demo mode; in it, for a simulated writer's port only.
  bool Allows(const QString& port) const;
  // The ports `inner` opens, in demo mode only the simulated writers': any other is refused as
  // access denied.
  std::shared_ptr<CommPortSystem> Limit(std::shared_ptr<CommPortSystem> inner) const;

 private:
  struct Shared;
  std::shared_ptr<Shared> m_shared;
};

}  // namespace romwriter
