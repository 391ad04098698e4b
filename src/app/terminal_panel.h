#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "serial/line_event_dispatcher.h"
#include "writer/operator_panel.h"

namespace romwriter::cli {

// What the window's controls would hold, given on the command line.
struct TerminalSettings {
  std::string port;
  std::string romType = "27256";
  std::int32_t start = 0;
  std::int32_t end = 0x7FFF;
  std::string imageFile;       // the file that LoadImageFile reads
  int formatIndex = 0;         // its format, as the window's file-type choice
  std::optional<bool> answer;  // --yes or --no: the answer to every question
};

// The operator panel on a terminal: status texts and boxes on standard error, a progress bar
// there when it is a terminal, and questions asked on it (or answered by the settings).
class TerminalPanel : public OperatorPanel {
 public:
  explicit TerminalPanel(TerminalSettings settings);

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
  bool AskYesNo(std::string_view text) override;
  void SetUpProgress(ProgressBarId bar, std::int32_t max) override;
  void SetProgress(ProgressBarId bar, std::int32_t position) override;
  void HideProgress(ProgressBarId bar) override;
  void ProcessMessages() override;
  void SetPageControlEnabled(bool enabled) override;
  bool LoadImageFile() override;
  void ApplyRomType() override;
  ImageBuffer& ImageBuf() override;

 private:
  struct Bar {
    std::int32_t max = 0;
    std::int32_t position = 0;
    bool visible = false;
  };

  void PrintLine(std::string_view text);
  void DrawBars();
  void ClearBarLine();
  int Percent(const Bar& bar) const;

  TerminalSettings settings_;
  ImageBuffer image_;
  std::array<Bar, 2> bars_;
  bool terminal_;  // standard error is a terminal
  bool barLineShown_ = false;
  int drawnPercent_ = -1;  // what the bar line shows, to redraw only on a change
  LineEventDispatcher* lineEvents_ = nullptr;
};

}  // namespace romwriter::cli
