#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "image/rom_type.h"
#include "writer/operator_panel.h"

namespace romwriter::testing {

// An operator panel that records what the operations show, as one line per event:
// "status TEXT", "status! TEXT" (shown at once), "beep", "box TEXT", "ask TEXT" (No the
// default; "ask[Yes] TEXT" with Yes the default), "bad lines N", "setup 1 MAX", "hide 2",
// "page off", "page on", "load", "apply". Progress positions and
// message runs are counted apart, to keep the log readable.
class RecordingPanel : public OperatorPanel {
 public:
  struct Bar {
    std::int32_t max = -1;
    std::int32_t position = -1;
    std::int32_t positionsSet = 0;
    bool visible = false;
  };

  std::int32_t start = 0;
  std::int32_t end = 0x7FFF;
  std::string romType = "27256";
  std::string port;
  ImageBuffer image{};
  std::deque<bool> answers;  // AskYesNo's answers in turn; No once they run out
  bool loads = true;         // what LoadImageFile returns
  std::function<void(ImageBuffer&)> loadedImage;  // what a load puts in the image buffer
  std::vector<std::string> loadDiagnostics;       // what a load reports about the file's lines
  bool sendDespiteBadLines = false;               // the answer to the bad lines
  // Where the loaded file's bytes lay (AddressSet runs); by default the whole range.
  std::vector<std::pair<std::int64_t, std::int64_t>> loadedRuns;
  bool sendDespiteBytesOutside = false;  // the answer to bytes outside the range
  std::function<void()> onProcessMessages;
  std::function<void(ProgressBarId, std::int32_t)> onProgress;  // before the position is taken

  std::vector<std::string> events;
  std::array<Bar, 2> bars;
  int messageRuns = 0;
  std::vector<std::uint16_t> writerChecksums;  // kept apart from the events
  bool pageEnabled = true;

  RecordingPanel() { image.fill(kErasedByte); }

  std::int32_t StartAddress() override { return start; }
  std::int32_t EndAddress() override { return end; }
  std::string RomTypeText() override { return romType; }
  std::string PortName() override { return port; }
  void ShowStatus(std::string_view text) override { Log("status ", text); }
  void ShowStatusAtOnce(std::string_view text) override { Log("status! ", text); }
  void Beep() override { events.emplace_back("beep"); }
  void ShowMessage(std::string_view text) override { Log("box ", text); }
  bool AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) override {
    Log(defaultAnswer == DefaultAnswer::No ? "ask " : "ask[Yes] ", text);
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void ShowWriterChecksum(std::uint16_t sum) override { writerChecksums.push_back(sum); }
  void SetUpProgress(ProgressBarId id, std::int32_t max) override {
    Bar& bar = bars[Index(id)];
    bar = {max, 0, 0, true};
    events.push_back("setup " + std::to_string(Index(id) + 1) + " " + std::to_string(max));
  }
  void SetProgress(ProgressBarId id, std::int32_t position) override {
    if (onProgress) onProgress(id, position);
    Bar& bar = bars[Index(id)];
    bar.position = position;
    ++bar.positionsSet;
  }
  void HideProgress(ProgressBarId id) override {
    bars[Index(id)].visible = false;
    events.push_back("hide " + std::to_string(Index(id) + 1));
  }
  void ProcessMessages() override {
    ++messageRuns;
    if (onProcessMessages) onProcessMessages();
  }
  void SetPageControlEnabled(bool enabled) override {
    pageEnabled = enabled;
    events.emplace_back(enabled ? "page on" : "page off");
  }
  bool LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) override {
    events.emplace_back("load");
    for (const std::string& text : loadDiagnostics) diagnostics.Add(text, 1);
    if (loadedRuns.empty()) summary.addresses.Insert(start, end - start + 1);
    for (auto [first, count] : loadedRuns) summary.addresses.Insert(first, count);
    if (loads && loadedImage) {
      image.fill(kErasedByte);
      loadedImage(image);
    }
    return loads;
  }
  bool SendDespiteBadLines(const LoadDiagnostics& diagnostics) override {
    events.push_back("bad lines " + std::to_string(diagnostics.BadLines()));
    return sendDespiteBadLines;
  }
  bool LoadAgainWithOffset(std::string_view text, std::optional<std::int64_t> offset) override {
    Log("missed ", std::string(text) + (offset ? " " + SignedHexText(*offset) : ""));
    return false;
  }
  bool SendDespiteBytesOutside(std::string_view text) override {
    Log("outside ", text);
    return sendDespiteBytesOutside;
  }
  void ApplyRomType() override {
    events.emplace_back("apply");
    start = 0;
    end = RomCapacity(romType) - 1;
  }
  ImageBuffer& ImageBuf() override { return image; }

 private:
  static std::size_t Index(ProgressBarId id) { return id == ProgressBarId::Transfer ? 0 : 1; }
  void Log(std::string_view kind, std::string_view text) {
    events.push_back(std::string(kind) + std::string(text));
  }
};

}  // namespace romwriter::testing
