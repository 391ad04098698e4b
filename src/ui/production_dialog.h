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
// OK or NG with the reason, and the counters add up the chips. "次のチップ" (Enter) starts the
// next run on every port once the chips are changed. Closing the dialog cuts a run short.
class ProductionDialog final : public QDialog {
  Q_OBJECT

 public:
  // The settings come from the settings file at `settingsPath`, where each run's start keeps
  // them.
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

  // Closing cuts a run short: every port is cancelled, its questions answered No, and waited
  // for; its chips are recorded, but not counted.
  void done(int result) override;

 protected:
  // The port list as the port box now offers it, the ticks kept.
  void showEvent(QShowEvent* event) override;

 private:
  void ListPorts(const QStringList& ticked);
  void ShowSettings(const ProductionSettings& settings);
  void ShowNextNumberOfFile();
  void StopPorts();
  // Why the run cannot start, or empty; the serial numbers' spec when they are asked for.
  QString ReadSerialSpec(std::optional<SerialNumberSpec>& spec) const;
  bool CanGiveSerialNumbers(const SerialNumberSpec& spec, std::size_t count);
  void ShowNextNumberAfterRun();
  void ShowSerialAddressValidity();
  void ShowPorts(const QStringList& ports);
  void PortEnded(const ChipRun& chip);
  void ShowCounters();
  void Refuse(const QString& reason);
  void SetSettingsEnabled(bool enabled);
  void ChooseFile(QLineEdit* edit);
  QStringList ChosenPorts() const;

  Tmain& m_window;
  WriterPage& m_page;
  Dialogs& m_dialogs;
  std::string m_settingsPath;
  QListWidget* m_portList;
  QGroupBox* m_serialGroup;
  QLineEdit* m_serialAddress;
  QLineEdit* m_serialNext;
  QSpinBox* m_serialBytes;
  QComboBox* m_serialOrder;
  QLineEdit* m_serialFile;
  QLineEdit* m_recordFile;
  QCheckBox* m_verify;
  QVBoxLayout* m_portRows;
  QLabel* m_counters;
  QLabel* m_message;
  QPushButton* m_nextChip;
  std::vector<ProductionPort*> m_ports;
  // The serial numbers of the last run started; none when it wrote none.
  std::shared_ptr<SerialNumberTurns> m_serialNumbers;
  int m_good = 0;
  int m_bad = 0;
  // The ports' questions go to the window one at a time.
  std::mutex m_questionTurn;
};

}  // namespace romwriter
