#pragma once

#include <cstdint>

class QProgressBar;

namespace romwriter {

// A small panel's one bar for every stage of a writer operation (a production port, a board's
// socket): it starts empty, never turns into a busy bar for an empty stage, and never passes
// full, however many progress bytes the writer sends.
void StartRunProgress(QProgressBar& bar, std::int32_t max);
void AdvanceRunProgress(QProgressBar& bar, std::int32_t position);

}  // namespace romwriter
