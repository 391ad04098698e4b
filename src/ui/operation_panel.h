#pragma once

#include <QObject>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "serial/line_event_dispatcher.h"
#include "writer/operator_panel.h"

namespace romwriter {

// The operator panel of an operation that runs on a thread of its own: it carries each call
// over to the window's own panel on the window's thread. What the operation reads of the
// window (the range, the ROM type, the port and the image buffer) is taken when it starts, so
// nothing the user does meanwhile changes it under the operation; the image buffer is a copy,
// which the window takes back when the operation has ended. What the operation shows goes
// without waiting; a question or a box waits for the user alone.
class OperationPanel final : public OperatorPanel {
 public:
  // `window` is the window's own panel, living on the thread of `windowThread`.
  OperationPanel(OperatorPanel& window, QObject& windowThread);

  // On the window's thread, before the operation starts.
  void TakeSnapshot();
  // The image buffer as the operation has left it, and whether the operation wrote into it;
  // read on the window's thread once the operation has ended.
  const ImageBuffer& Image() const { return m_image; }
  bool ImageChanged() const;
  // The line events of the operation's port, delivered wherever the operation lets messages run.
  void SetLineEvents(LineEventDispatcher& lineEvents) { m_lineEvents = &lineEvents; }
  // On the window's thread, as it goes away: every question from now on, and one waiting,
  // is answered No at once, and nothing more reaches the window.
  void Abandon();
  // Runs `call` on the window's thread after what the operation has shown, without waiting.
  void Post(std::function<void()> call);
  // Operations running side by side ask their questions one at a time, each taking `turn`.
  void TakeTurnsWith(std::mutex& turn) { m_questionTurn = &turn; }

  std::int32_t StartAddress() override { return m_start; }
  std::int32_t EndAddress() override { return m_end; }
  std::string RomTypeText() override { return m_romType; }
  std::string PortName() override { return m_port; }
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
  // The window disables its page for the whole run itself.
  void SetPageControlEnabled(bool) override {}
  bool LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) override;
  bool SendDespiteBadLines(const LoadDiagnostics& diagnostics) override;
  bool LoadAgainWithOffset(std::string_view text, std::optional<std::int64_t> offset) override;
  bool SendDespiteBytesOutside(std::string_view text) override;
  void ApplyRomType() override;
  ImageBuffer& ImageBuf() override { return m_image; }

 private:
  // Runs `call` on the window's thread and waits for its answer; `whenAbandoned` once the
  // window has gone.
  bool Ask(std::function<bool()> call, bool whenAbandoned);

  OperatorPanel& m_window;
  QObject& m_windowThread;
  LineEventDispatcher* m_lineEvents = nullptr;
  std::mutex* m_questionTurn = nullptr;
  std::int32_t m_start = 0;
  std::int32_t m_end = 0;
  std::string m_romType;
  std::string m_port;
  ImageBuffer m_image{};
  ImageBuffer m_handedOver{};  // the window's image as the operation was given it

  std::mutex m_mutex;
  std::condition_variable m_answered;
  std::optional<bool> m_answer;
  bool m_abandoned = false;
};

}  // namespace romwriter
