#pragma once

#include <QObject>

namespace romwriter {

class Trs232c;

// Stands where a hidden window would on Windows: it lives on the thread that created the
// component and receives the watcher's posted messages there.
class Rs232cEventReceiver final : public QObject {
 public:
  explicit Rs232cEventReceiver(Trs232c& owner) : owner_(owner) {}

  bool event(QEvent* message) override;

 private:
  Trs232c& owner_;
};

}  // namespace romwriter
