#pragma once

#include <QWidget>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/cancellation_token.h"
#include "ui/demo_ports.h"
#include "ui/operation_panel.h"
#include "writer/chip_record.h"
#include "writer/chip_run.h"
#include "writer/identification_text.h"
#include "writer/operation_thread.h"
#include "writer/serial_number_turns.h"

class QLabel;
class QProgressBar;

namespace romwriter {

// What one chip of a production run is programmed with and how it is kept.
struct ProductionChip {
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::string romType;
  ImageBuffer image{};  // the window's buffer; the serial number goes into this copy
  // The run's serial numbers, shared by its ports, and this port's place among them; none when
  // no number is written.
  std::shared_ptr<SerialNumberTurns> serialNumbers;
  std::size_t portIndex = 0;
  bool verifyAfterProgramming = false;
  Identification identification;
  std::shared_ptr<RecordFile> record;  // none: no record kept
  ChipRecord recordCommon;  // what every chip's record shares: the ROM type and the range
};

// One port of the production dialog: its row of results (the port, a large OK or NG, the
// reason, the progress), and its chip's run on a thread of its own, as the window's own
// operations run, through an OperationPanel whose calls come back to this row on the window's
// thread. Questions go to the window, named by the port; boxes only tell, so they go to the
// row.
class ProductionPort final : public QWidget, public OperatorPanel {
  Q_OBJECT

 public:
  using Ended = std::function<void(const ChipRun& chip)>;

  // `window` asks the questions and beeps; `questionTurn` keeps the ports' questions one at a
  // time; `demo` keeps a demo's runs on its simulated writers.
  ProductionPort(const QString& port, OperatorPanel& window, std::mutex& questionTurn,
                 DemoPorts demo, QWidget* parent = nullptr);
  ~ProductionPort() override;

  QString Port() const { return m_port; }
  // Programs the chip on a thread of its own; `ended` runs on the window's thread once the
  // chip's record (when kept) is written. Nothing starts while a run goes on.
  void Start(ProductionChip chip, Ended ended);
  // Until the chip's end has been shown and reported, so that the dialog never sees a run
  // as over while a port's end is still on its way.
  bool Running() const { return m_thread.Running() || m_endPending; }
  // The run stops where the writer waits for nothing (WriterOperations::stopRequest), a
  // question from now on answered No; a chip being programmed is programmed to its end. The
  // chip is then recorded as cancelled.
  void StopAtSafePoint();
  // For the window going away: from now on every question is answered No and nothing reaches
  // this row; the run still going ends at its next wait, cut short. Stop waits for it.
  void Abandon();
  void Stop();

  QString ResultText() const;
  QString ReasonText() const;

  std::int32_t StartAddress() override { return m_chip.start; }
  std::int32_t EndAddress() override { return m_chip.end; }
  std::string RomTypeText() override { return m_chip.romType; }
  std::string PortName() override { return m_port.toStdString(); }
  void ShowStatus(std::string_view text) override;
  void ShowStatusAtOnce(std::string_view text) override { ShowStatus(text); }
  void Beep() override { m_window.Beep(); }
  void ShowMessage(std::string_view text) override { ShowStatus(text); }
  bool AskYesNo(std::string_view text, DefaultAnswer defaultAnswer) override;
  void ShowWriterChecksum(std::uint16_t) override {}
  void SetUpProgress(ProgressBarId bar, std::int32_t max) override;
  void SetProgress(ProgressBarId bar, std::int32_t position) override;
  void HideProgress(ProgressBarId bar) override;
  void ProcessMessages() override {}
  void SetPageControlEnabled(bool) override {}
  // Programming from the buffer loads no file.
  bool LoadImageFile(LoadDiagnostics&, LoadSummary&) override { return false; }
  bool SendDespiteBadLines(const LoadDiagnostics&) override { return false; }
  bool LoadAgainWithOffset(std::string_view, std::optional<std::int64_t>) override { return false; }
  bool SendDespiteBytesOutside(std::string_view) override { return false; }
  void ApplyRomType() override {}
  ImageBuffer& ImageBuf() override { return m_chip.image; }

 private:
  void ShowEnd(const ChipRun& chip, const std::string& recordError);
  void ShowResult(const QString& text, const QString& colour);

  QString m_port;
  OperatorPanel& m_window;
  ProductionChip m_chip;
  QLabel* m_result;
  QLabel* m_reason;
  QProgressBar* m_progress;
  DemoPorts m_demo;
  std::atomic<bool> m_stopRequest = false;
  bool m_endPending = false;  // the window's thread's own
  CancellationToken m_cancellation;
  OperationPanel m_panel;
  OperationThread m_thread;
};

}  // namespace romwriter
