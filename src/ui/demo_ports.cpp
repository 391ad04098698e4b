/*
 * Holds demo mode's allowed ports in one mutex-guarded Shared block that every copy of a DemoPorts
 * points at, so the copy inside LimitedPorts sees a later Set. Ports are compared by their
 * PortDevice form, computed once per port in Set and per query in Allows. LimitedPorts wraps a
 * real port system and answers a refused open with EACCES and no port.
 */
#include "ui/demo_ports.h"

#include <cerrno>
#include <mutex>

#include "ui/port_identity.h"

namespace romwriter {

struct DemoPorts::Shared {
  mutable std::mutex mutex;
  QStringList ports;
  QStringList devices;
};

namespace {

class LimitedPorts final : public CommPortSystem {
 public:
  LimitedPorts(std::shared_ptr<CommPortSystem> inner, DemoPorts demo)
      : m_inner(std::move(inner)), m_demo(std::move(demo)) {}

  std::unique_ptr<CommPort> Open(const std::string& portname, int& error) override {
    if (!m_demo.Allows(QString::fromStdString(portname))) {
      error = EACCES;
      return nullptr;
    }
    return m_inner->Open(portname, error);
  }

 private:
  std::shared_ptr<CommPortSystem> m_inner;
  DemoPorts m_demo;
};

}  // namespace

DemoPorts::DemoPorts() : m_shared(std::make_shared<Shared>()) {}

void DemoPorts::Set(const QStringList& ports) {
  // The device names are worked out before the lock is taken, so PortDevice runs outside it.
  QStringList devices;
  for (const QString& port : ports) devices << PortDevice(port);
  const std::lock_guard lock(m_shared->mutex);
  m_shared->ports = ports;
  m_shared->devices = devices;
}

bool DemoPorts::Active() const {
  const std::lock_guard lock(m_shared->mutex);
  return !m_shared->ports.isEmpty();
}

QStringList DemoPorts::Ports() const {
  const std::lock_guard lock(m_shared->mutex);
  return m_shared->ports;
}

bool DemoPorts::Allows(const QString& port) const {
  const QString device = PortDevice(port);
  const std::lock_guard lock(m_shared->mutex);
  // An empty list means demo mode is off, so every port passes.
  return m_shared->ports.isEmpty() || m_shared->devices.contains(device);
}

std::shared_ptr<CommPortSystem> DemoPorts::Limit(std::shared_ptr<CommPortSystem> inner) const {
  return std::make_shared<LimitedPorts>(std::move(inner), *this);
}

}  // namespace romwriter
