/*
 * Serves the operator panel on the command line. Addresses, ROM type, port and answers come from
 * the settings. Status and message text becomes lines on standard error, and progress goes to bars
 * and, when given, to a JsonProgress. Each line clears the bar line first and redraws the bars
 * afterwards. With no line prefix, both bars share one redrawn line; with a prefix, each bar
 * prints its own line at every tenth.
 */
#include "app/terminal_panel.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "app/json_progress.h"
#include "app/output_lock.h"
#include "app/terminal_text.h"
#include "image/image_loader.h"
#include "image/rom_type.h"
#include "platform/text_pattern.h"
#include "platform/translation.h"
#include "writer/range_checksum.h"

namespace romwriter::cli {
namespace {

constexpr int kBarWidth = 30;
constexpr std::chrono::milliseconds kBarRedrawInterval{250};

std::size_t Index(ProgressBarId bar) { return bar == ProgressBarId::Transfer ? 0 : 1; }

// Short names: both bars share one line of the terminal.
constexpr const char* kBarNames[] = {"転送", "書込"};

// "転送 [#####.....] 4096/8192 B 50% 960 B/s 残り 0:04", for each bar shown.
std::string BarText(std::size_t bar, const ProgressMeter& meter) {
  // With a width of 30, 50% fills 15 cells with '#' and leaves 15 as '.'.
  const int filled = meter.Percent() * kBarWidth / 100;
  std::string text = std::string(Translate(kBarNames[bar])) + " [" + std::string(filled, '#') +
                     std::string(kBarWidth - filled, '.') + "] " + std::to_string(meter.Done()) +
                     "/" + std::to_string(meter.Total()) + " B " + std::to_string(meter.Percent()) +
                     "%";
  // The rate and the time left appear only while the meter reports a rate.
  if (const std::optional<double> rate = meter.Rate()) {
    text += FillIn(Translate(" %1 B/s 残り %2"), {std::to_string(static_cast<long long>(*rate)),
                                                  DurationText(*meter.SecondsLeft())});
  }
  // The trailing spaces keep two bars apart on the shared line.
  return text + "  ";
}

}  // namespace

TerminalPanel::TerminalPanel(TerminalSettings settings, JsonProgress* json)
    : settings_(std::move(settings)), json_(json), terminal_(isatty(STDERR_FILENO) == 1) {
  // The image starts as erased bytes, so any address the file leaves out holds the erased value.
  image_.fill(kErasedByte);
}

std::int32_t TerminalPanel::StartAddress() { return settings_.start; }
std::int32_t TerminalPanel::EndAddress() { return settings_.end; }
std::string TerminalPanel::RomTypeText() { return settings_.romType; }
std::string TerminalPanel::PortName() { return settings_.port; }

void TerminalPanel::ShowStatus(std::string_view text) { PrintLine(text); }
void TerminalPanel::ShowStatusAtOnce(std::string_view text) { PrintLine(text); }

void TerminalPanel::Beep() {
  if (terminal_) std::cerr << '\a' << std::flush;
}

// Boxes separate their lines with CR as well as LF; each is printed as a line of its own, since
// PrintLine escapes every control byte.
void TerminalPanel::ShowMessage(std::string_view text) {
  // "a\rb" prints "a" and then "b" as two lines.
  for (;;) {
    const std::size_t lineEnd = text.find_first_of("\r\n");
    PrintLine(text.substr(0, lineEnd));
    if (lineEnd == std::string_view::npos) return;
    text.remove_prefix(lineEnd + 1);
  }
}

bool TerminalPanel::AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) {
  // A fixed --yes or --no is printed together with the question, so the log shows what was
  // decided.
  if (settings_.answer) {
    PrintLine(FillIn(*settings_.answer ? Translate("%1 → はい（--yes）") : Translate("%1 → いいえ（--no）"),
                     {text}));
    return *settings_.answer;
  }
  // With no terminal to ask on, the answer is no and the wait is skipped.
  if (!terminal_ || isatty(STDIN_FILENO) != 1) {
    PrintLine(FillIn(
        Translate("%1 → いいえ（問い合わせる端末がありません。--yes で「はい」になります）"),
        {text}));
    return false;
  }
  // The question lock is held for the whole wait, while the output lock covers only the prompt, so
  // other ports keep printing.
  const std::lock_guard question(QuestionLock());
  const bool yesByDefault = defaultAnswer == DefaultAnswer::Yes;
  {
    const std::lock_guard lock(OutputLock());
    ClearBarLine();
    std::cerr << EscapeControlBytes(settings_.linePrefix + std::string(text))
              << (yesByDefault ? " [Y/n] " : " [y/N] ") << std::flush;
  }
  std::string reply;
  // End of input or a failed read counts as no.
  if (!std::getline(std::cin, reply)) return false;
  // An empty reply takes the default, which is the capital letter in the prompt.
  if (reply.empty()) return yesByDefault;
  // Any other reply, "n" or "Yes" for example, counts as no.
  return reply == "y" || reply == "Y" || reply == "yes";
}

void TerminalPanel::ShowWriterChecksum(std::uint16_t sum) {
  PrintLine(FillIn(Translate("ライター側チェックサム %1"), {Sum16Text(sum)}));
}

void TerminalPanel::SetUpProgress(ProgressBarId bar, std::int32_t max) {
  Bar& shown = bars_[Index(bar)];
  shown.meter.Start(max, ProgressMeter::Clock::now());
  shown.visible = true;
  // The JSON output follows the same calls as the terminal bars.
  if (json_) json_->SetUp(bar, max);
  DrawBars();
}

void TerminalPanel::SetProgress(ProgressBarId bar, std::int32_t position) {
  bars_[Index(bar)].meter.Advance(position, ProgressMeter::Clock::now());
  if (json_) json_->Set(bar, position);
  DrawBars();
}

void TerminalPanel::HideProgress(ProgressBarId bar) {
  // The bar is marked hidden, and the line is then cleared, so the redraw shows only the bar that
  // remains.
  bars_[Index(bar)].visible = false;
  if (json_) json_->Hide(bar);
  ClearBarLine();
  DrawBars();
}

void TerminalPanel::ProcessMessages() {
  // When lineEvents_ is null, there is nothing to drain.
  if (lineEvents_ != nullptr) lineEvents_->Drain();
}

void TerminalPanel::SetPageControlEnabled(bool) {}

bool TerminalPanel::LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) {
  const LoadResult loaded = romwriter::LoadImageFile(
      settings_.imageFile, settings_.formatIndex, image_,
      [&](const std::string& text, std::uint64_t repeats) {
        diagnostics.Add(text, repeats);
        PrintLine(RunText(text, repeats));
      },
      &summary, settings_.load);
  // An I/O failure gets a line naming the file; any other status that is not Loaded just returns
  // false.
  if (loaded.status == LoadResult::Status::IoFailed) {
    PrintLine(settings_.imageFile + ": " + ErrorBoxText(IoErrorText(loaded.error.code)));
  }
  if (loaded.status != LoadResult::Status::Loaded) return false;
  // The bad-line count goes into the summary before the summary line is printed.
  summary.badLines = diagnostics.BadLines();
  PrintLine(settings_.imageFile + ": " + LoadSummaryText(summary, settings_.start, settings_.end));
  return true;
}

// The diagnostics are on the terminal already; only the decision is left to tell.
bool TerminalPanel::SendDespiteBadLines(const LoadDiagnostics& diagnostics) {
  PrintLine(FillIn(
      settings_.ignoreBadLines
          ? Translate("%1: 異常行が %2 行ありますが、そのまま転送します（--ignore-bad-lines）。")
          : Translate("%1: 異常行が %2 行あるため転送しません（--ignore-bad-lines で転送します）。"),
      {settings_.imageFile, std::to_string(diagnostics.BadLines())}));
  return settings_.ignoreBadLines;
}

bool TerminalPanel::LoadAgainWithOffset(std::string_view text, std::optional<std::int64_t> offset) {
  PrintLine(settings_.imageFile + ": " +
            (offset ? FillIn(Translate("%1転送しません（--offset %2）。"),
                             {text, SignedHexText(*offset)})
                    : FillIn(Translate("%1転送しません。"), {text})));
  // The offer to load again with an offset is always declined; the line names the suggested
  // offset.
  return false;
}

bool TerminalPanel::SendDespiteBytesOutside(std::string_view text) {
  PrintLine(settings_.imageFile + ": " +
            FillIn(settings_.partial ? Translate("%1範囲を転送します（--partial）。")
                                     : Translate("%1何も転送しません（--partial で範囲を転送します）。"),
                   {text}));
  return settings_.partial;
}

void TerminalPanel::ApplyRomType() {
  settings_.start = 0;
  // The range becomes the whole chip; a capacity of 8192 gives 0 to 8191.
  settings_.end = RomCapacity(settings_.romType) - 1;
}

ImageBuffer& TerminalPanel::ImageBuf() { return image_; }

void TerminalPanel::PrintLine(std::string_view text) {
  {
    const std::lock_guard lock(OutputLock());
    ClearBarLine();
    std::cerr << EscapeControlBytes(settings_.linePrefix + std::string(text)) << '\n';
  }
  // This runs after the lock is released, because DrawBars takes the output lock itself.
  DrawBars();
}

void TerminalPanel::DrawBars() {
  // JSON progress still goes on without a terminal; only the drawing stops here.
  if (!terminal_) return;
  if (settings_.linePrefix.empty()) {
    const std::lock_guard lock(OutputLock());
    DrawBarLine();
  } else {
    PrintProgressLines();
  }
}

// Several ports cannot share one redrawn line: each bar's progress is a line of its own at
// every tenth.
void TerminalPanel::PrintProgressLines() {
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    // A percent maps to a tenth, so 0–9% is 0 and 100% is 10, which gives 11 lines over a run. A
    // hidden bar records -1, so it prints again once it is shown.
    const int tenths = bars_[i].visible ? bars_[i].meter.Percent() / 10 : -1;
    if (tenths == printedTenths_[i]) continue;
    printedTenths_[i] = tenths;
    if (tenths < 0) continue;
    const std::lock_guard lock(OutputLock());
    std::cerr << EscapeControlBytes(settings_.linePrefix + BarText(i, bars_[i].meter)) << '\n';
  }
}

void TerminalPanel::DrawBarLine() {
  // The rate changes with every byte; the line is redrawn when a percent changes, and
  // otherwise a few times a second.
  const ProgressMeter::Clock::time_point now = ProgressMeter::Clock::now();
  // Both percents are packed into one number, with each visible bar counted as percent+1 so that
  // 0% differs from hidden. Transfer at 50% with programming hidden gives 51000.
  const int percents = (bars_[0].visible ? bars_[0].meter.Percent() + 1 : 0) * 1000 +
                       (bars_[1].visible ? bars_[1].meter.Percent() + 1 : 0);
  // The redraw is skipped when the percents are unchanged and less than 250 ms have passed.
  if (barLineShown_ && percents == drawnPercents_ && now - drawnAt_ < kBarRedrawInterval) return;
  std::string line;
  for (std::size_t i = 0; i < bars_.size(); ++i) {
    if (bars_[i].visible) line += BarText(i, bars_[i].meter);
  }
  // The redraw is also skipped when the rate and the time left leave the text as it was.
  if (line.empty() || (barLineShown_ && line == drawnLine_)) return;
  // The carriage return goes back to the start of the line, and ESC[K erases what a longer earlier
  // line left behind.
  std::cerr << '\r' << line << "\033[K" << std::flush;
  barLineShown_ = true;
  drawnLine_ = line;
  drawnPercents_ = percents;
  drawnAt_ = now;
}

void TerminalPanel::ClearBarLine() {
  // When no bar line is on screen, there is nothing to erase.
  if (!barLineShown_) return;
  std::cerr << "\r\033[K" << std::flush;
  barLineShown_ = false;
}

}  // namespace romwriter::cli
