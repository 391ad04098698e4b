#include "ui/qt_line_event_dispatcher.h"

#include <QCoreApplication>
#include <QEvent>

namespace romwriter {
namespace {

static_assert(RSM_BREAK >= QEvent::User && RSM_TXEMPTY <= QEvent::MaxUser);

class LineEvent final : public QEvent {
 public:
  explicit LineEvent(const Rs232cMessage& message)
      : QEvent(Type(message.number)), message(message) {}
  const Rs232cMessage message;
};

}  // namespace

void QtLineEventDispatcher::Post(const Rs232cMessage& message) {
  QCoreApplication::postEvent(this, new LineEvent(message));
}

void QtLineEventDispatcher::Drain() { QCoreApplication::sendPostedEvents(this); }

bool QtLineEventDispatcher::event(QEvent* event) {
  if (!IsRs232cMessage(event->type())) return QObject::event(event);
  // An event of one of our numbers sent by anyone else is taken as that message; a bare
  // RSM_PACKET has no queue length to test the threshold with and is dropped.
  if (const auto* line = dynamic_cast<const LineEvent*>(event)) {
    Deliver(line->message);
  } else if (event->type() != RSM_PACKET) {
    Deliver(Rs232cMessage{.number = event->type()});
  }
  return true;
}

}  // namespace romwriter
