// The production dialog runs one chip on each of two virtual writers at once: per-port results,
// counters, serial numbers and the record, and a run cut short by closing the dialog.

#include <sys/stat.h>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "support/bitwise_crc32.h"
#include "ui/ini_file.h"
#include "ui/production_dialog.h"
#include "ui/production_port.h"
#include "ui/spin_edit.h"
#include "virtualwriter/virtual_writer.h"
#include "window_fixture.h"

namespace romwriter {

constexpr std::int32_t kSerialAddress = 0x1FFC;

class ProductionDialogTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowFixture> m_window;
  std::vector<std::unique_ptr<VirtualWriter>> m_writers;

  // Two writers: the window's port box is set on the first, the second is in its list.
  void openWithWriters(VirtualWriterOptions options = {}) {
    m_window = std::make_unique<WindowFixture>();
    for (int i = 0; i < 2; ++i) {
      VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(options);
      QVERIFY2(created.writer != nullptr, created.error.c_str());
      created.writer->start();
      m_writers.push_back(std::move(created.writer));
    }
    openWindow();
  }

  // A new window on the fixture's settings file, set on the writers as the user sets it.
  void openWindow() {
    Tmain& w = m_window->open();
    UseWriter2764(w, m_writers[0]->slavePath());
    Find<QComboBox>(w, "ComboBox1")->addItem(port(1));
    for (std::size_t i = 0; i < 0x2000; ++i) w.ImageBuf()[i] = static_cast<std::uint8_t>(i * 7);
  }

  QString port(int writer) const { return QString::fromStdString(m_writers[writer]->slavePath()); }

  // Opened from the writer menu, as the user opens it.
  ProductionDialog* openDialog() {
    Tmain& w = m_window->window();
    for (QAction* item : Find<QMenuBar>(w, "MenuBar")->findChild<QMenu*>("WriterMenu")->actions()) {
      if (item->text() == QStringLiteral("量産(&P)…")) item->trigger();
    }
    return w.findChild<ProductionDialog*>();
  }

  // Both writers chosen, serial numbers big-endian at 0x1FFC from `next`, the record in
  // chips.jsonl, the read-back on.
  void setUp(ProductionDialog& dialog, const QString& next, const QString& serialFile = {}) {
    auto* ports = Find<QListWidget>(dialog, "ProductionPortList");
    QCOMPARE(ports->item(0)->text(), port(0));
    QCOMPARE(ports->item(0)->checkState(), Qt::Checked);
    const QList<QListWidgetItem*> second = ports->findItems(port(1), Qt::MatchExactly);
    QCOMPARE(second.size(), 1);
    second.front()->setCheckState(Qt::Checked);
    Find<QGroupBox>(dialog, "SerialGroup")->setChecked(true);
    Find<QLineEdit>(dialog, "SerialAddressEdit")->setText(QStringLiteral("0x1FFC"));
    Find<QLineEdit>(dialog, "SerialNextEdit")->setText(next);
    Find<QComboBox>(dialog, "SerialOrderBox")->setCurrentIndex(1);
    Find<QLineEdit>(dialog, "SerialFileEdit")->setText(serialFile);
    Find<QLineEdit>(dialog, "RecordFileEdit")->setText(recordPath());
    Find<QCheckBox>(dialog, "VerifyAfterProgrammingCheckBox")->setChecked(true);
  }

  QString recordPath() const { return m_window->filePath(QStringLiteral("chips.jsonl")); }

  // The chips' lines of the record, or with `runs` the lines that begin each run.
  std::vector<QJsonObject> recordLines(bool runs = false) const {
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : WindowFixture::readFile(recordPath()).split('\n')) {
      if (line.isEmpty()) continue;
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      if (object.contains(QStringLiteral("run")) == runs) lines.push_back(object);
    }
    return lines;
  }

  static QJsonObject recordOf(const std::vector<QJsonObject>& lines, int serial) {
    for (const QJsonObject& line : lines) {
      if (line[QStringLiteral("serial")].toInt() == serial) return line;
    }
    return {};
  }

  // The chip's serial number, big-endian at 0x1FFC.
  std::uint32_t chipSerial(int writer) const {
    const std::vector<std::uint8_t> chip = m_writers[writer]->chip();
    std::uint32_t serial = 0;
    for (int i = 0; i < 4; ++i) serial = serial << 8 | chip[kSerialAddress + i];
    return serial;
  }

  static QStringList tickedPorts(const ProductionDialog& dialog) {
    QStringList ticked;
    const auto* ports = Find<QListWidget>(dialog, "ProductionPortList");
    for (int row = 0; row < ports->count(); ++row) {
      if (ports->item(row)->checkState() == Qt::Checked) ticked << ports->item(row)->text();
    }
    return ticked;
  }

  static QList<ProductionPort*> rows(const ProductionDialog& dialog) {
    return dialog.findChildren<ProductionPort*>();
  }

  // Enter starts the next chips; true once every port has reported them.
  static bool runNextChips(ProductionDialog& dialog) {
    const int before = dialog.GoodChips() + dialog.BadChips();
    QTest::keyClick(&dialog, Qt::Key_Return);
    return QTest::qWaitFor(
        [&] { return dialog.GoodChips() + dialog.BadChips() == before + 2 && !dialog.Running(); },
        30000);
  }

 private slots:
  void cleanup() {
    m_window.reset();
    m_writers.clear();
  }

  void eachPortGetsItsOwnResultNumberAndRecord() {
    openWithWriters();
    m_writers[1]->fillChip(0x00);  // not blank: the question about it is answered No
    m_window->dialogs.answers = {false};
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, QStringLiteral("1000"));

    QVERIFY(runNextChips(*dialog));
    QList<ProductionPort*> ports = rows(*dialog);
    QCOMPARE(ports.size(), 2);
    QCOMPARE(ports[0]->Port(), port(0));
    QCOMPARE(ports[0]->ResultText(), QStringLiteral("OK"));
    QCOMPARE(ports[1]->ResultText(), QStringLiteral("NG"));
    // Declined at the question whether to program a chip that is not blank: the tile says why.
    QVERIFY2(ports[1]->ReasonText().startsWith(QStringLiteral("未消去のため中止")),
             qPrintable(ports[1]->ReasonText()));
    QCOMPARE(m_window->dialogs.questions.size(), 1);
    QVERIFY(m_window->dialogs.questions[0].startsWith(port(1) + QStringLiteral(": ")));
    QCOMPARE(Find<QLabel>(*dialog, "CountersLabel")->text(), QStringLiteral("良品 1　不良 1"));
    // The window's log keeps each chip's end.
    QStringList logged;
    for (const OperationLog::Entry& entry : m_window->window().Log().Entries())
      logged << entry.text;
    QVERIFY(logged.contains(port(0) + QStringLiteral(": OK 照合一致 シリアル番号 1000")));
    QVERIFY(logged.contains(port(1) + QStringLiteral(": NG 未消去のため中止 シリアル番号 1001")));
    // The number is in the chip, not in the window's buffer; the rest is the buffer.
    QCOMPARE(chipSerial(0), 1000u);
    QCOMPARE(m_window->window().ImageBuf()[kSerialAddress], static_cast<std::uint8_t>(0x1FFC * 7));
    QCOMPARE(m_writers[0]->chip()[0x100], static_cast<std::uint8_t>(0x100 * 7));

    std::vector<QJsonObject> record = recordLines();
    QCOMPARE(record.size(), std::size_t{2});
    const QJsonObject good = recordOf(record, 1000);
    QCOMPARE(good[QStringLiteral("port")].toString(), port(0));
    QCOMPARE(good[QStringLiteral("outcome")].toString(), QStringLiteral("done"));
    QCOMPARE(good[QStringLiteral("verify")].toString(), QStringLiteral("equal"));
    QCOMPARE(good[QStringLiteral("rom_type")].toString(), QStringLiteral("2764"));
    QCOMPARE(good[QStringLiteral("end")].toString(), QStringLiteral("0x1FFF"));
    const QJsonObject bad = recordOf(record, 1001);  // a failed chip keeps its number
    QCOMPARE(bad[QStringLiteral("port")].toString(), port(1));
    QCOMPARE(bad[QStringLiteral("outcome")].toString(), QStringLiteral("declined"));
    QCOMPARE(bad[QStringLiteral("exit_status")].toInt(), 1);

    // The chip changed, the next run takes the next numbers on both ports.
    m_writers[1]->fillChip(0xFF);
    m_writers[0]->fillChip(0xFF);
    QVERIFY(runNextChips(*dialog));
    ports = rows(*dialog);
    QCOMPARE(ports[0]->ResultText(), QStringLiteral("OK"));
    QCOMPARE(ports[1]->ResultText(), QStringLiteral("OK"));
    QCOMPARE(Find<QLabel>(*dialog, "CountersLabel")->text(), QStringLiteral("良品 3　不良 1"));
    QCOMPARE(chipSerial(0), 1002u);
    QCOMPARE(chipSerial(1), 1003u);
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialNextEdit")->text(), QStringLiteral("1004"));
    record = recordLines();
    QCOMPARE(record.size(), std::size_t{4});
    QCOMPARE(recordOf(record, 1003)[QStringLiteral("outcome")].toString(), QStringLiteral("done"));

    // Opened again, the dialog goes on from where it was: no number is given twice.
    dialog->close();
    QCOMPARE(openDialog(), dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialNextEdit")->text(), QStringLiteral("1004"));
    QCOMPARE(Find<QLabel>(*dialog, "CountersLabel")->text(), QStringLiteral("良品 3　不良 1"));
  }

  // The settings come back in a new window on the same settings file, kept when a run starts
  // (the first window then ends without its close) or when the window closes. The next number
  // does not: the number file hands the numbers out, and goes on from where the run left it.
  void settingsComeBackInANewWindow_data() {
    QTest::addColumn<bool>("run");
    QTest::newRow("kept when a run starts") << true;
    QTest::newRow("kept when the window closes") << false;
  }

  void settingsComeBackInANewWindow() {
    QFETCH(bool, run);
    openWithWriters();
    const QString numberFile = m_window->filePath(QStringLiteral("next-serial.txt"));
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, QStringLiteral("98765"), numberFile);
    Find<QSpinBox>(*dialog, "SerialBytesSpin")->setValue(3);
    if (run) {
      QVERIFY(runNextChips(*dialog));
      QCOMPARE(dialog->GoodChips(), 2);
    } else {
      dialog->close();
      QVERIFY(m_window->window().close());
    }
    for (const QByteArray& line : WindowFixture::readFile(m_window->settingsPath()).split('\n')) {
      QVERIFY2(!line.contains("=9876"), line.constData());
    }

    openWindow();
    dialog = openDialog();
    QVERIFY(dialog != nullptr);
    QCOMPARE(tickedPorts(*dialog), QStringList({port(0), port(1)}));
    QVERIFY(Find<QGroupBox>(*dialog, "SerialGroup")->isChecked());
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialAddressEdit")->text(), QStringLiteral("0x1FFC"));
    QCOMPARE(Find<QSpinBox>(*dialog, "SerialBytesSpin")->value(), 3);
    QCOMPARE(Find<QComboBox>(*dialog, "SerialOrderBox")->currentIndex(), 1);
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialFileEdit")->text(), numberFile);
    QCOMPARE(Find<QLineEdit>(*dialog, "RecordFileEdit")->text(), recordPath());
    // After a run the number file exists and gives the next number, not the field's default.
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialNextEdit")->text(),
             run ? QStringLiteral("98767") : QStringLiteral("1"));
    if (!run) return;
    m_writers[0]->fillChip(0xFF);
    m_writers[1]->fillChip(0xFF);
    QVERIFY(runNextChips(*dialog));
    const std::vector<QJsonObject> record = recordLines();
    QCOMPARE(record.size(), std::size_t{4});
    QCOMPARE(recordOf(record, 98768)[QStringLiteral("outcome")].toString(), QStringLiteral("done"));
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialNextEdit")->text(), QStringLiteral("98769"));
  }

  // A settings file of an older version has none of the dialog's keys, and values that make no
  // sense are not taken: the dialog starts as it always did, on the writer page's port.
  void settingsFileWithoutTheKeysGivesTheDefaults_data() {
    QTest::addColumn<QStringList>("stored");  // key, value, key, value…
    QTest::newRow("no keys") << QStringList();
    QTest::newRow("values out of range")
        << QStringList({"シリアル番号を書き込む", "yes", "シリアル番号バイト数", "9",
                        "シリアル番号バイト順", "middle"});
    QTest::newRow("bytes not a number") << QStringList({"シリアル番号バイト数", "3x"});
  }

  void settingsFileWithoutTheKeysGivesTheDefaults() {
    QFETCH(QStringList, stored);
    m_window = std::make_unique<WindowFixture>();
    IniFile settings(m_window->settingsPath().toStdString());
    QVERIFY(settings.writeString("TEVO-ROMWRITER", "ＲＯＭタイプ", "2764"));
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) {
      QVERIFY(settings.writeString("TEVO-ROMWRITER", stored[i].toStdString(),
                                   stored[i + 1].toStdString()));
    }
    const QByteArray before = WindowFixture::readFile(m_window->settingsPath());
    Find<QComboBox>(m_window->open(), "ComboBox1")->addItem(QStringLiteral("COM7"));
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);

    QCOMPARE(tickedPorts(*dialog), QStringList({QStringLiteral("COM1")}));
    QVERIFY(!Find<QGroupBox>(*dialog, "SerialGroup")->isChecked());
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialAddressEdit")->text(), QString());
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialNextEdit")->text(), QStringLiteral("1"));
    QCOMPARE(Find<QSpinBox>(*dialog, "SerialBytesSpin")->value(), 4);
    QCOMPARE(Find<QComboBox>(*dialog, "SerialOrderBox")->currentIndex(), 0);
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialFileEdit")->text(), QString());
    QCOMPARE(Find<QLineEdit>(*dialog, "RecordFileEdit")->text(), QString());
    // Reading them writes nothing.
    QCOMPARE(WindowFixture::readFile(m_window->settingsPath()), before);
  }

  // Two ports that both ask take turns: a box open for one port lets the window's events run,
  // and the other's question must wait for it to close rather than open a second box on top.
  void questionsOfSeveralPortsComeOneAtATime() {
    openWithWriters();
    m_writers[0]->fillChip(0x00);
    m_writers[1]->fillChip(0x00);
    m_window->dialogs.answers = {false, false};
    int open = 0;
    int mostOpen = 0;
    m_window->dialogs.whileAsking = [&] {
      mostOpen = std::max(mostOpen, ++open);
      // A second box opening while this one is open is the fault: give it the time to.
      static_cast<void>(QTest::qWaitFor([&] { return open > 1; }, 1000));
      --open;
    };
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, QStringLiteral("1"));

    QVERIFY(runNextChips(*dialog));
    QCOMPARE(m_window->dialogs.questions.size(), 2);
    QCOMPARE(mostOpen, 1);
    QCOMPARE(dialog->BadChips(), 2);
  }

  // A buffer whose load had bad lines is asked about once for the run, not by each port, and
  // No takes no number.
  void badLinesOfTheBufferAreAskedAboutOnceForAllPorts() {
    openWithWriters();
    Tmain& w = m_window->window();
    const QString bad = m_window->filePath(QStringLiteral("bad.hex"));
    WindowFixture::writeFile(bad, ":02000000AABB99\nno record\n:00000001FF\n");
    Find<QLineEdit>(w, "Edit1")->setText(bad);
    Find<QPushButton>(w, "LoadButton")->click();
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, QStringLiteral("1000"));
    const auto badLinesQuestions = [&] {
      return m_window->dialogs.questions.filter(QStringLiteral("正しく読み込めませんでした"))
          .size();
    };

    m_window->dialogs.answers = {false};
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->Running());
    QCOMPARE(badLinesQuestions(), 1);
    QCOMPARE(Find<QLabel>(*dialog, "ProductionMessage")->text(), QStringLiteral("中止しました"));
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialNextEdit")->text(), QStringLiteral("1000"));
    QVERIFY(m_writers[0]->received().empty());
    QVERIFY(m_writers[1]->received().empty());

    m_window->dialogs.answers = {true};
    QVERIFY(runNextChips(*dialog));
    QCOMPARE(badLinesQuestions(), 2);
    QCOMPARE(dialog->GoodChips(), 2);
    QCOMPARE(m_writers[1]->chip()[0], std::uint8_t{0xAA});
  }

  void settingsThatCannotWorkStartNothing_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QByteArray>("numberFile");  // none when empty
    QTest::addColumn<QString>("planted");  // what stands at the record's or the number file's name
    QTest::newRow("serial outside the range")
        << "0x1FFE"
        << "1" << 4 << "chips.jsonl" << QByteArray() << QString();
    QTest::newRow("no address") << ""
                                << "1" << 4 << "chips.jsonl" << QByteArray() << QString();
    QTest::newRow("number too large") << "0x100"
                                      << "256" << 1 << "chips.jsonl" << QByteArray() << QString();
    QTest::newRow("two numbers past the largest")
        << "0x100"
        << "255" << 1 << "chips.jsonl" << QByteArray() << QString();
    QTest::newRow("number file past the largest")
        << "0x100"
        << "1" << 1 << "chips.jsonl" << QByteArray("255\n") << QString();
    QTest::newRow("number file of no number")
        << "0x100"
        << "1" << 4 << "chips.jsonl" << QByteArray("next\n") << QString();
    QTest::newRow("record of no format") << "0x100"
                                         << "1" << 4 << "chips.txt" << QByteArray() << QString();
    QTest::newRow("record a folder") << "0x100"
                                     << "1" << 4 << "chips.jsonl" << QByteArray() << "folder";
    QTest::newRow("record a pipe") << "0x100"
                                   << "1" << 4 << "chips.jsonl" << QByteArray() << "record pipe";
    QTest::newRow("number file a pipe")
        << "0x100"
        << "1" << 4 << "chips.jsonl" << QByteArray() << "number pipe";
  }

  void settingsThatCannotWorkStartNothing() {
    QFETCH(QString, address);
    QFETCH(QString, next);
    QFETCH(int, bytes);
    QFETCH(QString, record);
    QFETCH(QByteArray, numberFile);
    QFETCH(QString, planted);
    openWithWriters();
    const QString numberPath = m_window->filePath(QStringLiteral("next-serial.txt"));
    if (!numberFile.isEmpty()) WindowFixture::writeFile(numberPath, numberFile);
    // A pipe would freeze the window at its first read or write, were it opened as a file.
    if (planted == QStringLiteral("record pipe")) record = QStringLiteral("pipe.jsonl");
    const QString pipe = m_window->filePath(
        planted == QStringLiteral("record pipe") ? record : QStringLiteral("pipe.txt"));
    if (planted.endsWith(QStringLiteral("pipe"))) {
      QCOMPARE(::mkfifo(pipe.toUtf8().constData(), 0600), 0);
    }
    if (planted == QStringLiteral("folder")) QVERIFY(QDir().mkdir(m_window->filePath(record)));
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, next,
          planted == QStringLiteral("number pipe") ? pipe
          : numberFile.isEmpty()                   ? QString()
                                                   : numberPath);
    Find<QLineEdit>(*dialog, "SerialAddressEdit")->setText(address);
    Find<QSpinBox>(*dialog, "SerialBytesSpin")->setValue(bytes);
    Find<QLineEdit>(*dialog, "RecordFileEdit")->setText(m_window->filePath(record));

    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->Running());
    QVERIFY(!Find<QLabel>(*dialog, "ProductionMessage")->text().isEmpty());
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialNextEdit")->text(), next);
    QCOMPARE(WindowFixture::readFile(numberPath), numberFile);
    QVERIFY(m_writers[0]->received().empty());
    QVERIFY(m_writers[1]->received().empty());
  }

  // A settings file edited by hand: an address whose number would end beyond 32 bits shows red
  // and starts nothing (its end wrapped round once, and the window crashed), and the byte
  // order is read whatever its letter case.
  void serialSettingsFromTheFileAreCheckedAsTyped() {
    m_window = std::make_unique<WindowFixture>();
    IniFile settings(m_window->settingsPath().toStdString());
    for (const auto& [key, value] : {std::pair{"シリアル番号を書き込む", "1"},
                                     {"シリアル番号アドレス", "0x7FFFFFFF"},
                                     {"シリアル番号バイト順", "BE"}}) {
      QVERIFY(settings.writeString("TEVO-ROMWRITER", key, value));
    }
    for (int i = 0; i < 2; ++i) {
      VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
      QVERIFY2(created.writer != nullptr, created.error.c_str());
      created.writer->start();
      m_writers.push_back(std::move(created.writer));
    }
    openWindow();
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    auto* address = Find<QLineEdit>(*dialog, "SerialAddressEdit");
    QCOMPARE(address->text(), QStringLiteral("0x7FFFFFFF"));
    QCOMPARE(address->palette().color(QPalette::Text), QColor(Qt::red));
    QCOMPARE(Find<QComboBox>(*dialog, "SerialOrderBox")->currentIndex(), 1);

    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->Running());
    QVERIFY(!Find<QLabel>(*dialog, "ProductionMessage")->text().isEmpty());
    QVERIFY(m_writers[0]->received().empty());
    address->setText(QStringLiteral("0x1FFC"));
    QVERIFY(address->palette().color(QPalette::Text) != QColor(Qt::red));
  }

  // While chips are being programmed Esc does nothing and closing asks first, No the default.
  // Yes lets each chip being programmed finish, stops before the read-back, and records the
  // chips as cancelled with the numbers taken from the serial file, which never gives them
  // again; the window's log keeps their ends.
  void closingDuringARunAsksAndStopsAtASafePoint() {
    VirtualWriterOptions slow;
    slow.programTimePerByte = std::chrono::milliseconds(5);  // 5 s for the 1 KiB range
    openWithWriters(slow);
    Tmain& w = m_window->window();
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x3FF);
    const QString serialFile = m_window->filePath(QStringLiteral("next-serial.txt"));
    WindowFixture::writeFile(serialFile, "500\n");
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, QStringLiteral("1"), serialFile);
    Find<QLineEdit>(*dialog, "SerialAddressEdit")->setText(QStringLiteral("3FC"));

    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(dialog->Running());
    // Each port takes its number once its writer has answered the blank check.
    QVERIFY(QTest::qWaitFor([&] {
      return std::ranges::all_of(rows(*dialog), [](const ProductionPort* row) {
        return row->ReasonText() == QStringLiteral("ＲＯＭ書き込み中");
      });
    }));
    QCOMPARE(WindowFixture::readFile(serialFile), QByteArray("502\n"));
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->Running());
    QVERIFY(m_window->dialogs.questions.isEmpty());

    m_window->dialogs.answers = {false};
    dialog->reject();  // 閉じる, or the title bar's close box
    QCOMPARE(m_window->dialogs.questions.size(), 1);
    QCOMPARE(m_window->dialogs.questionDefaults.back(), DefaultAnswer::No);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->Running());

    m_window->dialogs.answers = {true};
    dialog->reject();
    QVERIFY(dialog->isVisible());  // until the chips being programmed are done
    QVERIFY(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 30000));
    QVERIFY(!dialog->Running());

    const std::vector<QJsonObject> record = recordLines();
    QCOMPARE(record.size(), std::size_t{2});
    QCOMPARE(recordLines(true).size(), std::size_t{1});
    QStringList logged;
    for (const OperationLog::Entry& entry : w.Log().Entries()) logged << entry.text;
    for (int writer : {0, 1}) {
      const int serial = 500 + writer;
      const QJsonObject chip = recordOf(record, serial);
      QCOMPARE(chip[QStringLiteral("port")].toString(), port(writer));
      QCOMPARE(chip[QStringLiteral("outcome")].toString(), QStringLiteral("cancelled"));
      // Programmed to its end, never cut in the middle of the writer's command.
      const std::vector<std::uint8_t> chipBytes = m_writers[writer]->chip();
      QCOMPARE(chipBytes[0x200], static_cast<std::uint8_t>(0x200 * 7));
      QVERIFY(logged.contains(
          port(writer) +
          QStringLiteral(": 中断 量産の中止で止めました シリアル番号 %1").arg(serial)));
    }
    QCOMPARE(dialog->GoodChips() + dialog->BadChips(), 0);
    QCOMPARE(WindowFixture::readFile(serialFile), QByteArray("502\n"));
    QVERIFY(!w.OperationRunning());
  }

  // Each writer's memory is remembered apart: programming from it on port A names what A was
  // sent, not what B was sent last; for another ROM type nothing is known and nothing named;
  // a production run's chip is what the writer holds after it.
  void writerMemoryIsRememberedPerPort() {
    openWithWriters();
    Tmain& w = m_window->window();
    auto* portBox = Find<QComboBox>(w, "ComboBox1");
    const auto upload = [&](int writer, const char* name, const QByteArray& text) {
      const QString file = m_window->filePath(QString::fromLatin1(name));
      WindowFixture::writeFile(file, text);
      portBox->setEditText(port(writer));
      Find<QLineEdit>(w, "Edit1")->setText(file);
      return RunButton(w, "Button7") ? file : QString();
    };
    const QString a = upload(0, "a.hex", ":0100000011EE\n:00000001FF\n");
    QCOMPARE(w.StatusText(), QStringLiteral("転送完了"));
    const QString b = upload(1, "b.hex", ":0100000022DD\n:00000001FF\n");
    QCOMPARE(w.StatusText(), QStringLiteral("転送完了"));
    QVERIFY(!a.isEmpty() && !b.isEmpty());

    portBox->setEditText(port(0));
    m_window->dialogs.answers = {false};
    QVERIFY(RunButton(w, "Button6"));
    QCOMPARE(m_window->dialogs.questions,
             QStringList{
                 QStringLiteral("ライター内のデータは「%1」のデータです。\nROMに書き込みますか？")
                     .arg(a)});
    QCOMPARE(m_window->dialogs.questionDefaults.back(), DefaultAnswer::Yes);

    Find<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("2864"));
    QVERIFY(RunButton(w, "Button6"));
    QCOMPARE(m_window->dialogs.questions.size(), 1);  // nothing known for a 2864
    Find<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("2764"));
    w.ApplyRomType();

    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, QStringLiteral("40"));
    m_writers[0]->fillChip(0xFF);
    QVERIFY(runNextChips(*dialog));
    dialog->close();
    portBox->setEditText(port(1));
    m_window->dialogs.answers = {false};
    QVERIFY(RunButton(w, "Button6"));
    QVERIFY2(m_window->dialogs.questions.last().contains(QStringLiteral("シリアル番号 41")),
             qPrintable(m_window->dialogs.questions.last()));
    QVERIFY(!m_window->dialogs.questions.last().contains(b));
  }

  // One writer ticked under two names is refused before anything is taken, naming both.
  void theSameDeviceTwiceIsRefused() {
    openWithWriters();
    const QString link = m_window->filePath(QStringLiteral("writer-link"));
    QVERIFY(QFile::link(port(0), link));
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, QStringLiteral("1000"));
    Find<QLineEdit>(*dialog, "AddPortEdit")->setText(link);
    Find<QPushButton>(*dialog, "AddPortButton")->click();
    QCOMPARE(tickedPorts(*dialog), QStringList({port(0), port(1), link}));

    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->Running());
    const QString message = Find<QLabel>(*dialog, "ProductionMessage")->text();
    QVERIFY2(message.contains(QStringLiteral("「%1」と「%2」は同じポート").arg(port(0), link)),
             qPrintable(message));
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialNextEdit")->text(), QStringLiteral("1000"));
    QVERIFY(m_writers[0]->received().empty());
    QVERIFY(!QFile::exists(recordPath()));
  }

  // The operator sees what will be burned above the ports, and the log and the record keep
  // the same: where the buffer came from, its sums, the type, the range, the serial numbers and
  // the read-back.
  void summaryLogAndRecordNameWhatIsBurned() {
    openWithWriters();
    Tmain& w = m_window->window();
    const QString image = m_window->filePath(QStringLiteral("monitor.hex"));
    WindowFixture::writeFile(image, ":04000000DEADBEEFC4\n:00000001FF\n");
    Find<QLineEdit>(w, "Edit1")->setText(image);
    Find<QPushButton>(w, "LoadButton")->click();
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    setUp(*dialog, QStringLiteral("7"));
    std::array<std::uint8_t, 0x2000> bytes{};
    std::copy_n(w.ImageBuf().begin(), bytes.size(), bytes.begin());
    const QString crc = QStringLiteral("0x%1").arg(
        QString::number(testing::BitwiseCrc32(bytes.data(), bytes.size()), 16).toUpper(), 8,
        QChar(u'0'));
    const QString summary = Find<QLabel>(*dialog, "RunSummaryLabel")->text();
    for (const QString& part :
         {QStringLiteral("「%1」から読込").arg(image), crc, QStringLiteral("2764"),
          QStringLiteral("0000～1FFF"), QStringLiteral("1FFC から4バイト"),
          QStringLiteral("次の番号 7"), QStringLiteral("書き込み後に照合 する")}) {
      QVERIFY2(summary.contains(part), qPrintable(part + " / " + summary));
    }

    QVERIFY(runNextChips(*dialog));
    QCOMPARE(recordLines().size(), std::size_t{2});
    const std::vector<QJsonObject> runs = recordLines(true);
    QCOMPARE(runs.size(), std::size_t{1});
    const QJsonObject run = runs.front();
    QCOMPARE(run[QStringLiteral("run")].toString(), QStringLiteral("start"));
    QVERIFY(run[QStringLiteral("image")].toString().contains(image));
    QCOMPARE(run[QStringLiteral("image_crc32")].toString(), crc);
    QCOMPARE(run[QStringLiteral("rom_type")].toString(), QStringLiteral("2764"));
    QCOMPARE(run[QStringLiteral("serial_address")].toString(), QStringLiteral("0x1FFC"));
    QCOMPARE(run[QStringLiteral("serial_order")].toString(), QStringLiteral("big"));
    QVERIFY(run[QStringLiteral("verify")].toBool());
    QStringList logged;
    for (const OperationLog::Entry& entry : w.Log().Entries()) logged << entry.text;
    const QStringList starts = logged.filter(QStringLiteral("量産開始"));
    QCOMPARE(starts.size(), 1);
    QVERIFY2(starts[0].contains(crc) && starts[0].contains(port(1)), qPrintable(starts[0]));
  }

  // Demo mode with real ports and files kept from an earlier run: the dialog offers the
  // simulated writers alone, keeps its numbers and records in the demo's folder, refuses a
  // real port added by hand, and leaves the stored settings and files as they were.
  void demoModeStaysADemo() {
    m_window = std::make_unique<WindowFixture>();
    const QString realNumbers = m_window->filePath(QStringLiteral("real-serial.txt"));
    WindowFixture::writeFile(realNumbers, "1006\n");
    IniFile settings(m_window->settingsPath().toStdString());
    QVERIFY(settings.writeString("TEVO-ROMWRITER", "ＲＯＭタイプ", "2764"));
    QVERIFY(settings.writeString("TEVO-ROMWRITER", "量産ポート", "/dev/ttyS0"));
    QVERIFY(settings.writeString("TEVO-ROMWRITER", "シリアル番号を書き込む", "1"));
    QVERIFY(settings.writeString("TEVO-ROMWRITER", "シリアル番号アドレス", "8188"));
    QVERIFY(settings.writeString("TEVO-ROMWRITER", "番号ファイル", realNumbers.toStdString()));
    for (int i = 0; i < 2; ++i) {
      VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
      QVERIFY2(created.writer != nullptr, created.error.c_str());
      created.writer->start();
      m_writers.push_back(std::move(created.writer));
    }
    Tmain& w = m_window->open();
    w.UseDemoPorts({port(0), port(1)});
    ProductionDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    const auto* list = Find<QListWidget>(*dialog, "ProductionPortList");
    QCOMPARE(list->count(), 2);
    QCOMPARE(tickedPorts(*dialog), QStringList({port(0), port(1)}));
    // The stored decimal address keeps its meaning in a field that reads hexadecimal.
    QCOMPARE(Find<QLineEdit>(*dialog, "SerialAddressEdit")->text(), QStringLiteral("#8188"));
    const QString numbers = Find<QLineEdit>(*dialog, "SerialFileEdit")->text();
    QVERIFY(numbers.startsWith(w.DemoFilesFolder() + u'/'));
    QVERIFY(Find<QLineEdit>(*dialog, "RecordFileEdit")->text().startsWith(w.DemoFilesFolder()));

    Find<QLineEdit>(*dialog, "AddPortEdit")->setText(QStringLiteral("/dev/ttyS0"));
    Find<QPushButton>(*dialog, "AddPortButton")->click();
    QTest::keyClick(dialog, Qt::Key_Return);
    QVERIFY(!dialog->Running());
    QVERIFY(
        Find<QLabel>(*dialog, "ProductionMessage")->text().contains(QStringLiteral("/dev/ttyS0")));
    list->item(2)->setCheckState(Qt::Unchecked);

    QVERIFY(runNextChips(*dialog));
    QCOMPARE(dialog->GoodChips(), 2);
    QCOMPARE(WindowFixture::readFile(numbers), QByteArray("3\n"));
    QCOMPARE(WindowFixture::readFile(realNumbers), QByteArray("1006\n"));
    dialog->close();
    QVERIFY(w.close());
    QCOMPARE(WindowFixture::readFile(m_window->settingsPath()).contains("/dev/pts/"), false);
    const QByteArray storedAfter = WindowFixture::readFile(m_window->settingsPath());
    QVERIFY(storedAfter.contains(realNumbers.toUtf8()));
    QVERIFY(storedAfter.contains("=8188\r\n"));
    QVERIFY(storedAfter.contains("=/dev/ttyS0\r\n"));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::ProductionDialogTest)
#include "production_dialog_test.moc"
