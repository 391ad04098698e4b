/*
 * Maps an operation's outcome to its fixed record name and to the process exit status. The
 * trailing returns give "failed" and kExitFailure for a value the switches do not list.
 */
#include "writer/outcome_report.h"

namespace romwriter {

std::string_view OutcomeName(OperationOutcome outcome) {
  switch (outcome) {
    case OperationOutcome::Done:
      return "done";
    case OperationOutcome::Failed:
      return "failed";
    case OperationOutcome::Declined:
      return "declined";
    case OperationOutcome::ImageNotLoaded:
      return "image-not-loaded";
    case OperationOutcome::PortNotOpened:
      return "port-not-opened";
    case OperationOutcome::WriterNotIdentified:
      return "writer-not-identified";
    case OperationOutcome::Cancelled:
      return "cancelled";
  }
  return "failed";
}

// Only Done yields kExitOk. Port and identification failures yield kExitNoWriter, and every other
// outcome falls through to kExitFailure.
int ExitStatus(OperationOutcome outcome) {
  switch (outcome) {
    case OperationOutcome::Done:
      return kExitOk;
    case OperationOutcome::PortNotOpened:
    case OperationOutcome::WriterNotIdentified:
      return kExitNoWriter;
    case OperationOutcome::Failed:
    case OperationOutcome::Declined:
    case OperationOutcome::ImageNotLoaded:
    case OperationOutcome::Cancelled:
      break;
  }
  return kExitFailure;
}

}  // namespace romwriter
