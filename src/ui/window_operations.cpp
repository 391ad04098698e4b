/*
 * Runs one writer operation at a time on a thread of its own and hands its end back to the window.
 * Start marks the run, snapshots the panel and disables the page control. The thread's end is
 * posted through the panel, so End runs on the window's thread, takes back a changed image, calls
 * `ended`, then re-enables the page control.
 */
#include "ui/window_operations.h"

#include <utility>

#include "ui/main_window.h"

namespace romwriter {
namespace {

// The reason the port of a run still going is cancelled for.
constexpr int kWindowGone = 1;

}  // namespace

WindowOperations::WindowOperations(Tmain& window)
    : m_window(window),
      m_panel(window, window),
      m_writer(m_panel, {}, nullptr, window.Demo().Limit(NativeCommPortSystem(m_cancellation))) {
  m_panel.SetLineEvents(m_writer.rs232c1.LineEvents());
}

WindowOperations::~WindowOperations() {
  m_panel.Abandon();
  // The port is cancelled before the wait, so a run still going is cut short rather than waited
  // out.
  m_cancellation.Cancel(kWindowGone);
  m_thread.Wait();
}

bool WindowOperations::Start(Operation operation, std::function<void()> ended) {
  if (m_running) return false;
  m_running = true;
  m_panel.TakeSnapshot();
  m_window.SetPageControlEnabled(false);
  m_thread.Start([this, operation = std::move(operation)] { operation(m_writer); },
                 [this, ended = std::move(ended)] { m_panel.Post([this, ended] { End(ended); }); });
  return true;
}

void WindowOperations::End(const std::function<void()>& ended) {
  // Cleared only here, after the post, so Start stays refused until the window has taken this end.
  m_running = false;
  if (m_panel.ImageChanged()) m_window.TakeImageBack(m_panel.Image());
  if (ended) ended();
  m_window.SetPageControlEnabled(true);
}

}  // namespace romwriter
