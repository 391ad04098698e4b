// The port box's helper: the devices with their descriptions, and the writer's identification
// asked of the chosen one, against the virtual writer on a pseudo-terminal.

#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "ui/port_helper_dialog.h"
#include "ui/writer_page.h"
#include "virtualwriter/virtual_writer.h"
#include "window_fixture.h"

namespace romwriter {
namespace {

// The two devices the dialog lists: one names only a driver and leaves its USB fields empty, the
// other has USB ids, maker and product, so both description forms appear.
const std::vector<DescribedSerialDevice> kDevices{
    {"/dev/ttyS0", {"serial8250", "", "", "", ""}},
    {"/dev/ttyUSB0", {"ftdi_sio", "0403", "6001", "FTDI", "FT232R USB UART"}},
};

// Flattens the list to one "path|description" string per row, from columns 0 and 1, so the rows
// compare as a QStringList.
QStringList Rows(const PortHelperDialog& dialog) {
  const auto* list = Find<QTreeWidget>(dialog, "PortList");
  QStringList rows;
  for (int row = 0; row < list->topLevelItemCount(); ++row) {
    rows << list->topLevelItem(row)->text(0) + u'|' + list->topLevelItem(row)->text(1);
  }
  return rows;
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name.
class PortHelperTest : public QObject {
  Q_OBJECT

 private slots:
  void listsTheDevicesAndChoosesThePortBoxs_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("chosen");
    const QStringList devices{"/dev/ttyS0|serial8250",
                              "/dev/ttyUSB0|ftdi_sio, USB 0403:6001, FTDI FT232R USB UART"};
    QTest::newRow("a listed device") << "/dev/ttyUSB0" << devices << "/dev/ttyUSB0";
    // A port typed in the box that the system does not list is placed first, with no description,
    // and is chosen.
    QTest::newRow("a name typed by hand heads the list")
        << "COM3" << (QStringList{"COM3|"} + devices) << "COM3";
    QTest::newRow("an empty box chooses the first device") << "" << devices << "/dev/ttyS0";
  }
  void listsTheDevicesAndChoosesThePortBoxs() {
    QFETCH(QString, current);
    PortHelperDialog dialog(kDevices, current,
                            [](const std::string&, PortHelperDialog::Told) { return false; });
    QTEST(Rows(dialog), "rows");
    QTEST(dialog.ChosenPort(), "chosen");
  }

  void probeTellsWhetherAWriterAnswered_data() {
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("told");
    QTest::newRow("the writer") << false << QStringLiteral("ライターが応答しました");
    QTest::newRow("a silent peer") << true << QStringLiteral("ライターの応答がありません");
  }
  void probeTellsWhetherAWriterAnswered() {
    QFETCH(bool, silent);
    QFETCH(QString, told);
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
    QVERIFY2(created.writer != nullptr, created.error.c_str());
    // With noAnswer set, the virtual writer stays silent, which gives the second row's reply.
    created.writer->setFaults({.noAnswer = silent});
    created.writer->start();
    const QString pty = QString::fromStdString(created.writer->slavePath());
    WindowFixture fixture;
    Tmain& w = fixture.open();
    PortHelperDialog dialog(kDevices, pty,
                            [&](const std::string& port, PortHelperDialog::Told told) {
                              // The probe runs through the window's writer page, so it is an
                              // operation of the window: the test waits on the window, and the
                              // window's status shows the answer.
                              return Find<WriterPage>(w, "TabSheet1")->ProbeWriter(port, told);
                            });
    QCOMPARE(dialog.ChosenPort(), pty);
    dialog.ProbeChosen();
    QVERIFY(!dialog.isEnabled());  // until the answer has come
    QVERIFY(WaitForTheOperation(w));
    // The result label leads with the probed port, then the answer.
    QVERIFY2(Find<QLabel>(dialog, "ProbeResult")->text().startsWith(pty + ": " + told),
             qPrintable(Find<QLabel>(dialog, "ProbeResult")->text()));
    QVERIFY(dialog.isEnabled());
    QCOMPARE(w.StatusText(), told);
    // Neither answer raises a message box.
    QVERIFY(fixture.dialogs.messages.isEmpty());
  }

  // The button beside the port box opens the helper on the window's writer, and the device
  // chosen there becomes the port.
  void writerPageButtonProbesAndTakesTheChosenPort() {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
    QVERIFY2(created.writer != nullptr, created.error.c_str());
    created.writer->start();
    const QString pty = QString::fromStdString(created.writer->slavePath());
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(QStringLiteral("COM2"));
    QString told;
    // Clicking the button at the end opens the helper modally and does not return until the helper
    // closes. The dialog is therefore driven from this zero-delay timer, which fires inside the
    // modal event loop.
    QTimer::singleShot(0, this, [&] {
      auto* dialog = qobject_cast<PortHelperDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->ChosenPort(), QStringLiteral("COM2"));
      // The pseudo-terminal stands in for the chosen row's device, which the system does not
      // list: the port taken must be the chosen row's, not the box's text.
      Find<QTreeWidget>(*dialog, "PortList")->topLevelItem(0)->setText(0, pty);
      Find<QPushButton>(*dialog, "ProbeButton")->click();
      QVERIFY(WaitForTheOperation(w));
      told = Find<QLabel>(*dialog, "ProbeResult")->text();
      // Using the port closes the helper, which ends the click that opened it.
      Find<QPushButton>(*dialog, "UsePortButton")->click();
    });
    Find<QPushButton>(w, "PortHelperButton")->click();
    QVERIFY2(told.startsWith(pty + QStringLiteral(": ライターが応答しました")), qPrintable(told));
    // The port box now holds the chosen row's path, not the "COM2" it held before.
    QCOMPARE(Find<QComboBox>(w, "ComboBox1")->currentText(), pty);
    QCOMPARE(w.StatusText(), QStringLiteral("ライターが応答しました"));
  }
};

}  // namespace romwriter

// Creates the application and runs the slots. The moc include below is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(romwriter::PortHelperTest)
#include "port_helper_test.moc"
