#pragma once

#include <exception>
#include <string>

namespace romwriter {

class Trs232c;

// Hand a text or an exception to the application's hooks (see SetRs232cMessageHook and
// SetRs232cExceptionHook).
void ShowRs232cMessage(const std::string& text);
void ReportRs232cException(Trs232c& sender, std::exception_ptr error);

}  // namespace romwriter
