/*
 * Turns progress reports for the two bars into JSON objects, one per line, on a stream that
 * several ports may share. SetUp opens a numbered step on a bar, Set writes only when the meter's
 * percent moves, and Hide writes a last line when the count has moved since the last one. Finish
 * completes the open steps of a successful run, then writes the outcome object. Every object goes
 * through WriteObject under the shared output lock and begins with head_.
 */
#include "app/json_progress.h"

#include <cmath>
#include <cstdio>

#include "app/output_lock.h"
#include "writer/json_string.h"

namespace romwriter::cli {
namespace {

// Transfer uses slot 0 of steps_ and every other bar uses slot 1.
std::size_t Index(ProgressBarId bar) { return bar == ProgressBarId::Transfer ? 0 : 1; }

std::string_view PhaseName(ProgressBarId bar) {
  return bar == ProgressBarId::Transfer ? "transfer" : "programming";
}

std::string Seconds(double seconds) {
  std::array<char, 32> text{};
  // The value is rounded to tenths before it is formatted: 4.26 s gives 42.6, which rounds to 43,
  // so the text is "4.3".
  std::snprintf(text.data(), text.size(), "%.1f", std::round(seconds * 10) / 10);
  return text.data();
}

}  // namespace

JsonProgress::JsonProgress(std::string_view operation, std::ostream& out, std::string_view port)
    : head_("\"operation\":" + JsonString(operation)), out_(out) {
  // Putting the port right after the operation lets a script reading one shared stream sort the
  // objects by port.
  if (!port.empty()) head_ += ",\"port\":" + JsonString(port);
}

void JsonProgress::SetUp(ProgressBarId bar, std::int32_t total) {
  Step& step = steps_[Index(bar)];
  // A run sets a bar up again only after the step before on it succeeded (the overprogram
  // check's read before the transfer): that step has moved every byte, so it ends at its total.
  FinishStep(bar);
  step = {};
  step.meter.Start(total, ProgressMeter::Clock::now());
  // The count is shared by both bars: transfer is step 1, programming is step 2, and a second
  // transfer set-up is step 3.
  step.number = ++stepCount_;
  step.started = true;
  WriteStep(bar);
}

void JsonProgress::Set(ProgressBarId bar, std::int32_t done) {
  Step& step = steps_[Index(bar)];
  // A Set before any SetUp on this bar is dropped.
  if (!step.started) return;
  step.meter.Advance(done, ProgressMeter::Clock::now());
  // This writes at most one line for each percent value, compared against the percent of the last
  // line.
  if (step.meter.Percent() != step.writtenPercent) WriteStep(bar);
}

void JsonProgress::Hide(ProgressBarId bar) {
  Step& step = steps_[Index(bar)];
  // A count that moved within an unchanged percent still gets a last line, so the final count is
  // not lost.
  if (step.started && step.meter.Done() != step.written) WriteStep(bar);
}

void JsonProgress::WriteObject(std::string_view members) {
  const std::lock_guard lock(OutputLock());
  out_ << "{" << head_ << "," << members << "}\n" << std::flush;
}

void JsonProgress::Finish(std::string_view outcome, int exitStatus,
                          std::string_view findingMembers) {
  // The writer may report its end before the last progress byte; a run that succeeded has
  // moved every byte.
  if (exitStatus == 0) {
    // Only a run that succeeded is completed; a failed run's steps stay where they stopped.
    for (ProgressBarId bar : {ProgressBarId::Transfer, ProgressBarId::Programming}) {
      FinishStep(bar);
    }
  }
  WriteObject("\"outcome\":\"" + std::string(outcome) +
              "\",\"exit_status\":" + std::to_string(exitStatus) + std::string(findingMembers));
}

void JsonProgress::FinishStep(ProgressBarId bar) {
  Step& step = steps_[Index(bar)];
  // There is nothing to do when the bar never started, or when its last line already showed the
  // total.
  if (!step.started || step.written == step.meter.Total()) return;
  step.meter.Finish(ProgressMeter::Clock::now());
  WriteStep(bar);
}

void JsonProgress::WriteStep(ProgressBarId bar) {
  Step& step = steps_[Index(bar)];
  // An empty estimate is written as null.
  const std::optional<double> left = step.meter.SecondsLeft();
  WriteObject("\"phase\":\"" + std::string(PhaseName(bar)) + "\",\"step\":" +
              std::to_string(step.number) + ",\"done\":" + std::to_string(step.meter.Done()) +
              ",\"total\":" + std::to_string(step.meter.Total()) +
              ",\"elapsed_s\":" + Seconds(step.meter.ElapsedSeconds()) +
              ",\"eta_s\":" + (left ? Seconds(*left) : std::string("null")));
  // These are recorded so that Set, Hide and FinishStep can compare against what was last written.
  step.written = step.meter.Done();
  step.writtenPercent = step.meter.Percent();
}

}  // namespace romwriter::cli
