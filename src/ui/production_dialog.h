#pragma once

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "ui/settings.h"
#include "writer/chip_record.h"
#include "writer/chip_run.h"
#include "writer/serial_number.h"
#include "writer/serial_number_turns.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace romwriter {

class Dialogs;
class ProductionPort;
class Tmain;
class WriterPage;

// "量産": the window's production runs. The image buffer, over the writer page's ROM type and
// range, goes to a chip on every chosen port at once, each with a serial number of its own
// when asked, read back when "書き込み後に照合" is on, and recorded; each port shows a large
// OK or NG with the reason, and the counters add up the chips. A summary above the ports says
// what will be burned. "次のチップ" (Enter) starts the next run on every port once the chips are
// changed. While chips are being programmed Esc does nothing, and closing asks first: a run
// that is stopped lets every chip being programmed finish, stops the others where the writer
// waits for nothing, and records their chips as cancelled.
class ProductionDialog final : public QDialog {
  Q_OBJECT

 public:
  // The settings come from the settings file at `settingsPath`, where each run's start keeps
  // them; in demo mode the simulated writers are the ports and the number and record files lie
  // in the demo's own folder, and nothing is kept.
  ProductionDialog(Tmain& window, WriterPage& page, Dialogs& dialogs, std::string settingsPath,
                   QWidget* parent = nullptr);
  ~ProductionDialog() override;

  // Starts a chip on every chosen port, unless a run goes on; when something keeps it from
  // starting, the dialog says why.
  void NextChip();
  bool Running() const;
  int GoodChips() const { return m_good; }
  int BadChips() const { return m_bad; }
  ProductionSettings ChosenSettings() const;
  // What the next run will burn, as the summary above the ports says it.
  QString SummaryText() const;

  // During a run: asks whether to stop it (No the default), and on Yes stops it and closes the
  // dialog once every port has ended. Otherwise closes at once.
  void reject() override;

 protected:
  // The port list as the port box now offers it, the ticks kept.
  void showEvent(QShowEvent* event) override;
  // Esc must not cut a run short.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void CreateControls();
  void LayOutControls();
  void FitToScreen();
  void ListPorts(const QStringList& ticked);
  void AddPortByHand();
  void ShowSettings(const ProductionSettings& settings);
  void ShowNextNumberOfFile();
  void ShowSummary();
  void StopPorts();
  // Why the chosen ports cannot run together, or empty.
  QString RefusePorts(const QStringList& ports) const;
  // Why the run cannot start, or empty; the serial numbers' spec when they are asked for.
  QString ReadSerialSpec(std::optional<SerialNumberSpec>& spec) const;
  // The run's description: what the record's first line and the log keep.
  RunRecord DescribeRun(const std::optional<SerialNumberSpec>& spec) const;
  bool CanGiveSerialNumbers(const SerialNumberSpec& spec, std::size_t count);
  void ShowNextNumberAfterRun();
  void ShowPorts(const QStringList& ports);
  void PortEnded(const ChipRun& chip);
  void ShowCounters();
  void Refuse(const QString& reason);
  void SetSettingsEnabled(bool enabled);
  void ChooseFile(QLineEdit* edit);
  QStringList ChosenPorts() const;
  bool Demo() const;

  Tmain& m_window;
  WriterPage& m_page;
  Dialogs& m_dialogs;
  std::string m_settingsPath;
  QLabel* m_summary;
  QListWidget* m_portList;
  QLineEdit* m_addPortEdit;
  QPushButton* m_addPortButton;
  QGroupBox* m_serialGroup;
  QLineEdit* m_serialAddress;
  QLineEdit* m_serialNext;
  QSpinBox* m_serialBytes;
  QComboBox* m_serialOrder;
  QLineEdit* m_serialFile;
  QPushButton* m_serialFileButton;
  QLineEdit* m_recordFile;
  QPushButton* m_recordFileButton;
  QCheckBox* m_verify;
  QVBoxLayout* m_portRows;
  QLabel* m_counters;
  QLabel* m_message;
  QPushButton* m_nextChip;
  QPushButton* m_close;
  std::vector<ProductionPort*> m_ports;
  // The serial numbers of the last run started; none when it wrote none.
  std::shared_ptr<SerialNumberTurns> m_serialNumbers;
  int m_good = 0;
  int m_bad = 0;
  // The operator asked the run to stop; the dialog closes once every port has ended.
  bool m_stopping = false;
  bool m_fitted = false;
  // The ports' questions go to the window one at a time.
  std::mutex m_questionTurn;
};

}  // namespace romwriter
