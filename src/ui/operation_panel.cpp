/*
 * Stands between an operation running on another thread and the window. Each report is queued to
 * the window's thread through m_windowThread, and each question blocks the calling thread until
 * the window answers or Abandon is called. TakeSnapshot reads the window's addresses, ROM type,
 * port and image once, so the operation works on its own copies. After Abandon, nothing more is
 * posted, and waiting questions return their abandon value.
 */
#include "ui/operation_panel.h"

#include <utility>

#include "image/rom_type.h"

namespace romwriter {

OperationPanel::OperationPanel(OperatorPanel& window, QObject& windowThread)
    : m_window(window), m_windowThread(windowThread) {}

void OperationPanel::TakeSnapshot() {
  m_start = m_window.StartAddress();
  m_end = m_window.EndAddress();
  m_romType = m_window.RomTypeText();
  m_port = m_window.PortName();
  m_image = m_window.ImageBuf();
  // The second copy marks the image as handed over. ImageChanged compares against it to tell
  // whether the operation's copy was altered since.
  m_handedOver = m_image;
}

bool OperationPanel::ImageChanged() const { return m_image != m_handedOver; }

void OperationPanel::Abandon() {
  const std::lock_guard lock(m_mutex);
  m_abandoned = true;
  // Wakes any Ask still waiting, and makes every later Post a no-op.
  m_answered.notify_all();
}

void OperationPanel::Post(std::function<void()> call) {
  {
    const std::lock_guard lock(m_mutex);
    if (m_abandoned) return;
  }
  // The flag is checked under the lock but the call is queued outside it, so a call queued just
  // before Abandon still runs on the window's thread.
  QMetaObject::invokeMethod(&m_windowThread, std::move(call), Qt::QueuedConnection);
}

bool OperationPanel::Ask(std::function<bool()> call, bool whenAbandoned) {
  std::unique_lock<std::mutex> turn;
  // When set, m_questionTurn lets only one question at a time be pending. When null, there is no
  // such ordering.
  if (m_questionTurn != nullptr) turn = std::unique_lock(*m_questionTurn);
  {
    const std::lock_guard lock(m_mutex);
    // The old answer is cleared before posting, so it cannot end this wait.
    m_answer.reset();
  }
  Post([this, call = std::move(call)] {
    const bool answer = call();
    const std::lock_guard lock(m_mutex);
    m_answer = answer;
    m_answered.notify_all();
  });
  std::unique_lock lock(m_mutex);
  m_answered.wait(lock, [this] { return m_answer.has_value() || m_abandoned; });
  // If the operation is abandoned before the answer arrives, the result is whenAbandoned.
  // Questions pass false, so an abandoned yes/no counts as no, while ShowMessage passes true.
  return m_answer.value_or(whenAbandoned);
}

void OperationPanel::ShowStatus(std::string_view text) {
  Post([this, text = std::string(text)] { m_window.ShowStatus(text); });
}

void OperationPanel::ShowStatusAtOnce(std::string_view text) {
  Post([this, text = std::string(text)] { m_window.ShowStatusAtOnce(text); });
}

void OperationPanel::Beep() {
  Post([this] { m_window.Beep(); });
}

void OperationPanel::ShowMessage(std::string_view text) {
  // Goes through Ask so the operation waits until the box is closed.
  Ask(
      [this, text = std::string(text)] {
        m_window.ShowMessage(text);
        return true;
      },
      true);
}

bool OperationPanel::AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) {
  return Ask([this, text = std::string(text),
              defaultAnswer] { return m_window.AskYesNo(text, defaultAnswer); },
             false);
}

void OperationPanel::ShowWriterChecksum(std::uint16_t sum) {
  Post([this, sum] { m_window.ShowWriterChecksum(sum); });
}

void OperationPanel::SetUpProgress(ProgressBarId bar, std::int32_t max) {
  Post([this, bar, max] { m_window.SetUpProgress(bar, max); });
}

void OperationPanel::SetProgress(ProgressBarId bar, std::int32_t position) {
  Post([this, bar, position] { m_window.SetProgress(bar, position); });
}

void OperationPanel::HideProgress(ProgressBarId bar) {
  Post([this, bar] { m_window.HideProgress(bar); });
}

void OperationPanel::ProcessMessages() {
  // Does not touch the window. It only drains m_lineEvents when one is set.
  if (m_lineEvents != nullptr) m_lineEvents->Drain();
}

// The load asks about unsaved edits, shows its diagnostics and fills the window's buffer, all
// on the window's thread, while the operation waits; the operation then goes on with the image
// as loaded.
bool OperationPanel::LoadImageFile(LoadDiagnostics& diagnostics, LoadSummary& summary) {
  return Ask(
      [this, &diagnostics, &summary] {
        if (!m_window.LoadImageFile(diagnostics, summary)) return false;
        // The copies are replaced on the window's thread while the operation waits in Ask, so the
        // two threads do not touch them at the same time.
        m_image = m_window.ImageBuf();
        m_handedOver = m_image;
        return true;
      },
      false);
}

bool OperationPanel::SendDespiteBadLines(const LoadDiagnostics& diagnostics) {
  return Ask([this, &diagnostics] { return m_window.SendDespiteBadLines(diagnostics); }, false);
}

bool OperationPanel::LoadAgainWithOffset(std::string_view text,
                                         std::optional<std::int64_t> offset) {
  return Ask([this, text, offset] { return m_window.LoadAgainWithOffset(text, offset); }, false);
}

bool OperationPanel::SendDespiteBytesOutside(std::string_view text) {
  return Ask([this, text] { return m_window.SendDespiteBytesOutside(text); }, false);
}

void OperationPanel::ApplyRomType() {
  m_start = 0;
  // The snapshot's range becomes the whole ROM: a capacity of 32768 gives 0 to 32767.
  m_end = RomCapacity(m_romType) - 1;
  Post([this] { m_window.ApplyRomType(); });
}

}  // namespace romwriter
