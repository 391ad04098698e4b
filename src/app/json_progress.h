#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "writer/operator_panel.h"
#include "writer/progress_meter.h"

namespace romwriter::cli {

// --progress json: one JSON object per line for scripts and production lines, e.g.
//   {"operation":"upload","phase":"transfer","step":1,"done":4096,"total":8192,
//    "elapsed_s":4.3,"eta_s":4.2}
// and a last object with the outcome and the exit status. Each set-up of a bar is a step of
// its own; within a step `done` never goes down, and it ends equal to `total` when a later
// step on its bar follows it or the run succeeds. A line is written when a step starts, when its
// percent changes and when it ends.
class JsonProgress {
 public:
  // `port`, when not empty, goes into every object after the operation: several ports write
  // their objects to the same stream.
  JsonProgress(std::string_view operation, std::ostream& out, std::string_view port = {});

  void SetUp(ProgressBarId bar, std::int32_t total);
  void Set(ProgressBarId bar, std::int32_t done);
  void Hide(ProgressBarId bar);
  // Any object a script would read before the last one, e.g. a differing byte of a verify.
  void WriteObject(std::string_view members);
  // The last object: the outcome, the exit status and then `findingMembers`, what the run
  // found on the chip (FindingJsonMembers: each member after a comma).
  void Finish(std::string_view outcome, int exitStatus, std::string_view findingMembers = {});

 private:
  struct Step {
    ProgressMeter meter;
    int number = 0;
    bool started = false;
    std::int32_t written = -1;  // the `done` of the last line
    int writtenPercent = -1;
  };

  // Counts the bar's step as done in full and writes so, unless it has ended at its total.
  void FinishStep(ProgressBarId bar);
  void WriteStep(ProgressBarId bar);

  std::string head_;  // the members every object begins with
  std::ostream& out_;
  std::array<Step, 2> steps_;
  int stepCount_ = 0;
};

}  // namespace romwriter::cli
