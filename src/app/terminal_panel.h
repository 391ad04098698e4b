#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "image/image_loader.h"
#include "serial/line_event_dispatcher.h"
#include "writer/operator_panel.h"
#include "writer/progress_meter.h"

namespace romwriter::cli {

// What the window's controls would hold, given on the command line.
struct TerminalSettings {
  std::string port;
  std::string romType = "27256";
  std::int32_t start = 0;
  std::int32_t end = 0x7FFF;
  std::string imageFile;        // the file that LoadImageFile reads
  int formatIndex = 0;          // its format, as the window's file-type choice
  LoadOptions load;             // --offset and --split; the format by its name unless --format
  std::optional<bool> answer;   // --yes or --no: the answer to every question
  bool ignoreBadLines = false;  // --ignore-bad-lines: send a file that has bad lines
  bool partial = false;         // --partial: send the range of a file that runs past it
  // --force: a 27xx whose bytes need an erase first may be programmed over; without it such a
  // chip is refused even with --yes.
  bool force = false;
  // Put before every line, and the progress shown as lines of their own, when several ports
  // share the terminal.
  std::string linePrefix;
};

class JsonProgress;

// The operator panel on a terminal: status texts and boxes on standard error, a progress bar
// there when it is a terminal, and questions asked on it (or answered by the settings).
class TerminalPanel : public OperatorPanel {
 public:
  // `json`, when given, also receives every progress step (--progress json).
  explicit TerminalPanel(TerminalSettings settings, JsonProgress* json = nullptr);

  // The port's line events, delivered wherever the operation lets messages run.
  void SetLineEvents(LineEventDispatcher& lineEvents) { lineEvents_ = &lineEvents; }

  std::int32_t StartAddress() override;
  std::int32_t EndAddress() override;
  std::string RomTypeText() override;
  std::string PortName() override;
  void ShowStatus(std::string_view text) override;
  void ShowStatusAtOnce(std::string_view text) override;
  void Beep() override;
  void ShowMessage(std::string_view text) override;
  bool AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) override;
  void ShowWriterChecksum(std::uint16_t sum) override;
  void SetUpProgress(ProgressBarId bar, std::int32_t max) override;
  void SetProgress(ProgressBarId bar, std::int32_t position) override;
  void HideProgress(ProgressBarId bar) override;
  void ProcessMessages() override;
  void SetPageControlEnabled(bool enabled) override;
  bool LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) override;
  bool SendDespiteBadLines(const LoadDiagnostics& diagnostics) override;
  bool LoadAgainWithOffset(std::string_view text, std::optional<std::int64_t> offset) override;
  bool SendDespiteBytesOutside(std::string_view text) override;
  void ApplyRomType() override;
  ImageBuffer& ImageBuf() override;

 private:
  struct Bar {
    ProgressMeter meter;
    bool visible = false;
  };

  void PrintLine(std::string_view text);
  void DrawBars();
  void DrawBarLine();
  void PrintProgressLines();
  void ClearBarLine();

  TerminalSettings settings_;
  JsonProgress* json_;
  ImageBuffer image_;
  std::array<Bar, 2> bars_;
  bool terminal_;  // standard error is a terminal
  bool barLineShown_ = false;
  std::string drawnLine_;  // what the bar line shows, to redraw only on a change
  int drawnPercents_ = -1;
  std::array<int, 2> printedTenths_{-1, -1};  // the progress lines printed, in tens of percent
  ProgressMeter::Clock::time_point drawnAt_{};
  LineEventDispatcher* lineEvents_ = nullptr;
};

}  // namespace romwriter::cli
