#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "serial/serial_device_description.h"
#include "writer/writer_operations.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace romwriter {

// The port box's helper: the serial devices with what the system says of them, and a button
// that asks the chosen one for the writer's identification. Accepting takes the chosen device
// as the port.
class PortHelperDialog final : public QDialog {
  Q_OBJECT

 public:
  using Told = std::function<void(const WriterProbe&)>;
  // Starts asking `port`, and calls `told` with what was found; false when it cannot start.
  using Probe = std::function<bool(const std::string& port, Told told)>;

  // `currentPort`, the port box's text, is chosen at first; a name that is not among the
  // devices (a COM name, a device typed by hand) heads the list.
  PortHelperDialog(const std::vector<DescribedSerialDevice>& devices, const QString& currentPort,
                   Probe probe, QWidget* parent = nullptr);

  QString ChosenPort() const;
  // Asks the chosen device and shows the answer below the list once it has come; the dialog
  // is disabled meanwhile.
  void ProbeChosen();

 private:
  void AddRow(const QString& path, const QString& description);

  Probe m_probe;
  QTreeWidget* m_list;
  QPushButton* m_probeButton;
  QLabel* m_result;
};

}  // namespace romwriter
