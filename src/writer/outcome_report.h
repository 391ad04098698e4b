#pragma once

#include <string_view>

#include "writer/writer_operations.h"

namespace romwriter {

// Exit statuses shared by every romwriter-cli subcommand; a chip's record keeps the one its
// run would end with, whichever face ran it.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitNoWriter = 3;

// The outcome's name in a chip's record, romwriter-cli's table and its JSON progress: "done",
// "failed", "declined", "image-not-loaded", "port-not-opened", "writer-not-identified",
// "cancelled".
std::string_view OutcomeName(OperationOutcome outcome);

// The exit status an operation that ended so gives: a writer not reached (3) apart from a chip
// that failed (1).
int ExitStatus(OperationOutcome outcome);

}  // namespace romwriter
