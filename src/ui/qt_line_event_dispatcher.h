#pragma once

#include <QObject>

#include "serial/line_event_dispatcher.h"

namespace romwriter {

// The window's dispatcher: the watcher's messages become events of the window's thread, with
// their own numbers as event types, and are delivered by its event loop.
class QtLineEventDispatcher final : public QObject, public LineEventDispatcher {
 public:
  void Post(const Rs232cMessage& message) override;
  void Drain() override;

  bool event(QEvent* event) override;
};

}  // namespace romwriter
