#include "app/terminal_panel.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <string>

#include "app/terminal_text.h"
#include "image/image_loader.h"
#include "image/rom_type.h"

namespace romwriter::cli {
namespace {

constexpr int kBarWidth = 30;

std::size_t Index(ProgressBarId bar) { return bar == ProgressBarId::Transfer ? 0 : 1; }

}  // namespace

TerminalPanel::TerminalPanel(TerminalSettings settings)
    : settings_(std::move(settings)), terminal_(isatty(STDERR_FILENO) == 1) {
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
  for (;;) {
    const std::size_t lineEnd = text.find_first_of("\r\n");
    PrintLine(text.substr(0, lineEnd));
    if (lineEnd == std::string_view::npos) return;
    text.remove_prefix(lineEnd + 1);
  }
}

bool TerminalPanel::AskYesNo(std::string_view text) {
  if (settings_.answer) {
    PrintLine(std::string(text) + (*settings_.answer ? " -> Yes (--yes)" : " -> No (--no)"));
    return *settings_.answer;
  }
  if (!terminal_ || isatty(STDIN_FILENO) != 1) {
    PrintLine(std::string(text) + " -> No (no terminal to ask on; --yes answers Yes)");
    return false;
  }
  ClearBarLine();
  std::cerr << EscapeControlBytes(text) << " [Y/n] " << std::flush;
  std::string reply;
  if (!std::getline(std::cin, reply)) return false;
  return reply.empty() || reply == "y" || reply == "Y" || reply == "yes";
}

void TerminalPanel::SetUpProgress(ProgressBarId bar, std::int32_t max) {
  bars_[Index(bar)] = {max, 0, true};
  DrawBars();
}

void TerminalPanel::SetProgress(ProgressBarId bar, std::int32_t position) {
  bars_[Index(bar)].position = position;
  DrawBars();
}

void TerminalPanel::HideProgress(ProgressBarId bar) {
  bars_[Index(bar)].visible = false;
  ClearBarLine();
  DrawBars();
}

void TerminalPanel::ProcessMessages() {
  if (lineEvents_ != nullptr) lineEvents_->Drain();
}

void TerminalPanel::SetPageControlEnabled(bool) {}

bool TerminalPanel::LoadImageFile() {
  const LoadResult loaded =
      romwriter::LoadImageFile(settings_.imageFile, settings_.formatIndex, image_,
                               [this](const std::string& text, std::uint64_t repeats) {
                                 PrintLine(RunText(text, repeats));
                               });
  if (loaded.status == LoadResult::Status::IoFailed) {
    PrintLine(settings_.imageFile + ": " + ErrorBoxText(IoErrorText(loaded.error.code)));
  }
  return loaded.status == LoadResult::Status::Loaded;
}

void TerminalPanel::ApplyRomType() {
  settings_.start = 0;
  settings_.end = RomCapacity(settings_.romType) - 1;
}

ImageBuffer& TerminalPanel::ImageBuf() { return image_; }

void TerminalPanel::PrintLine(std::string_view text) {
  ClearBarLine();
  std::cerr << EscapeControlBytes(text) << '\n';
  DrawBars();
}

int TerminalPanel::Percent(const Bar& bar) const {
  if (bar.max <= 0) return 100;
  return static_cast<int>(
      std::clamp<std::int64_t>(std::int64_t{bar.position} * 100 / bar.max, 0, 100));
}

void TerminalPanel::DrawBars() {
  if (!terminal_) return;
  const Bar& transfer = bars_[0];
  const Bar& programming = bars_[1];
  const int shown = (transfer.visible ? Percent(transfer) + 1 : 0) * 1000 +
                    (programming.visible ? Percent(programming) + 1 : 0);
  if (shown == 0 || (barLineShown_ && shown == drawnPercent_)) return;
  std::string line = "\r";
  for (const Bar* bar : {&transfer, &programming}) {
    if (!bar->visible) continue;
    const int percent = Percent(*bar);
    const int filled = percent * kBarWidth / 100;
    line += (bar == &transfer ? "転送 [" : "書込 [") + std::string(filled, '#') +
            std::string(kBarWidth - filled, '.') + "] " + std::to_string(percent) + "%  ";
  }
  std::cerr << line << std::flush;
  barLineShown_ = true;
  drawnPercent_ = shown;
}

void TerminalPanel::ClearBarLine() {
  if (!barLineShown_) return;
  std::cerr << "\r\033[K" << std::flush;
  barLineShown_ = false;
}

}  // namespace romwriter::cli
