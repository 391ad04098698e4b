/*
 * Sets up and advances a progress bar so that its range is never empty and its value never exceeds
 * the maximum.
 */
#include "ui/run_progress_bar.h"

#include <QProgressBar>
#include <algorithm>

namespace romwriter {

void StartRunProgress(QProgressBar& bar, std::int32_t max) {
  bar.setRange(0, std::max(max, 1));
  bar.setValue(0);
  bar.setVisible(true);
}

void AdvanceRunProgress(QProgressBar& bar, std::int32_t position) {
  bar.setValue(std::min(position, bar.maximum()));
}

}  // namespace romwriter
