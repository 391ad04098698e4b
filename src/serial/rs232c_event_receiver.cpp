/*
 * Hands each posted serial-line message to the owner's WndProc on the receiver's thread; every
 * other event gets QObject's default handling.
 */
#include "serial/rs232c_event_receiver.h"

#include <exception>

#include "serial/rs232c.h"
#include "serial/rs232c_hooks.h"
#include "serial/rs232c_messages.h"

namespace romwriter {

bool Rs232cEventReceiver::event(QEvent* message) {
  try {
    if (!IsRs232cMessage(message->type())) return QObject::event(message);
    owner_.WndProc(*message);
    return true;
  } catch (...) {
    // An exception from WndProc goes to the exception hook, and the event still counts as handled.
    ReportRs232cException(owner_, std::current_exception());
    return true;
  }
}

}  // namespace romwriter
