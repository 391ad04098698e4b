// The window's start-up, the address range, the ROM type box and the settings file.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include "ui/grid_model.h"
#include "ui/japanese_translation.h"
#include "ui/port_name_edit.h"
#include "ui/spin_edit.h"
#include "ui/string_grid.h"
#include "window_fixture.h"

namespace romwriter {

// "ＲＯＭタイプ" and the rest as CP932 bytes.
const QByteArray kSection = "[TEVO-ROMWRITER]\r\n";
// Each key is joined to kSection and to "=value\r\n" to build a settings file in exactly the form
// the window writes, CRLF line ends included. The bytes are compared as they stand, so a key
// changed here no longer matches what the window reads or writes.
const QByteArray kPortKey = "\x92\xCA\x90\x4D\x83\x7C\x81\x5B\x83\x67";
const QByteArray kRomTypeKey = "\x82\x71\x82\x6E\x82\x6C\x83\x5E\x83\x43\x83\x76";
const QByteArray kFileNameKey = "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC";

// A port that cannot open, so that ROM type changes fail fast.
const QString kNoPort = QStringLiteral("/nonexistent/ttyX");
// What a change of the ROM type shows when the port does not open.
const QString kNoWriter = QStringLiteral("通信回線が開けません");

// The six texts of the address-range controls, gathered so that a test can compare them by name
// rather than by widget.
struct RangeShown {
  QString start, end, startDecimal, endDecimal, size, sizeHex;
};

// The fields follow the struct's order: the two spin edits give the start and end in hexadecimal,
// Edit3 and Edit4 their decimal values, and Edit2 and Edit5 the size in decimal and in
// hexadecimal.
RangeShown Range(const Tmain& w) {
  return {Find<SpinEdit>(w, "SpinEdit1")->text(), Find<SpinEdit>(w, "SpinEdit2")->text(),
          Find<QLineEdit>(w, "Edit3")->text(),    Find<QLineEdit>(w, "Edit4")->text(),
          Find<QLineEdit>(w, "Edit2")->text(),    Find<QLineEdit>(w, "Edit5")->text()};
}

// Qt Test runs each private slot as one case, and a slot ending in _data feeds its rows to the
// slot of the same name. Most cases build their own WindowFixture, so settings files and dialog
// answers do not carry over from one case to the next.
class MainWindowStartupTest : public QObject {
  Q_OBJECT

 private slots:
  // With no settings file, the window starts on a 27256 chip: 0000 to 7FFF, which is 0 to 32767 in
  // decimal, so the size is 32767 - 0 + 1 = 32768, or 0x8000.
  void startsWithTheDefaultsWithoutASettingsFile() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    // The program runs here, not on Windows: its title does not say "Windows版".
    QCOMPARE(w.windowTitle(), QStringLiteral("TEVO-ROMライター制御ソフト Ver1.02"));
    QVERIFY(!Find<QLabel>(w, "DemoBanner")->isVisible());
    QCOMPARE(Find<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("COM1"));
    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), QStringLiteral("27256"));
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), QString());
    // -1 means that no format button in the group is checked.
    QCOMPARE(RadioGroupItems(w)->checkedId(), -1);
    const RangeShown range = Range(w);
    QCOMPARE(range.start, QStringLiteral("0000"));
    QCOMPARE(range.end, QStringLiteral("7FFF"));
    QCOMPARE(range.startDecimal, QStringLiteral("0"));
    QCOMPARE(range.endDecimal, QStringLiteral("32767"));
    QCOMPARE(range.size, QStringLiteral("32768"));
    QCOMPARE(range.sizeHex, QStringLiteral("0x8000"));
    // The start field's upper limit follows the end address, so the start can never be set past
    // the end of the chip.
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit1")->maxValue(), 32767);
    QCOMPARE(w.StatusText(), QString());
    QCOMPARE(Find<QTabWidget>(w, "PageControl1")->currentIndex(), 0);
    QCOMPARE(Find<QTabWidget>(w, "PageControl1")->tabText(0), QStringLiteral("ライター制御"));
    QCOMPARE(Find<QTabWidget>(w, "PageControl1")->tabText(1), QStringLiteral("バッファ編集"));
    QVERIFY(!Find<QProgressBar>(w, "ProgressBar1")->isVisible());
    QVERIFY(fixture.dialogs.messages.isEmpty());
    // The settings file is checked only for existence, so anything written during start-up would
    // fail here.
    QVERIFY2(!QFile::exists(fixture.settingsPath()), "nothing is written before closing");
  }

  // 2048 rows of 16 bytes is 32768 bytes, the whole buffer of the default chip. There are 16 hex
  // columns plus one ASCII column, and an erased byte FF shows as "FF" in its cell and as "." in
  // the ASCII text.
  void fillsTheGridFromTheErasedBuffer() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    const QAbstractItemModel* grid = Find<StringGrid>(w, "StringGrid1")->model();
    QCOMPARE(grid->rowCount(), 2048);
    QCOMPARE(grid->columnCount(), 17);
    // A step of 341 samples rows 0, 341, 682, 1023, 1364, 1705 and 2046, so the check reaches the
    // start, the middle and nearly the end of the buffer without reading all 2048 rows.
    for (int row = 0; row < 2048; row += 341) {
      for (int column = 0; column < 16; ++column) {
        QCOMPARE(grid->index(row, column).data().toString(), QStringLiteral("FF"));
      }
      QCOMPARE(grid->index(row, 16).data().toString(), QString(16, QChar(u'.')));
    }
    QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), QStringLiteral(" 0"));
    QCOMPARE(grid->headerData(15, Qt::Horizontal).toString(), QStringLiteral(" F"));
    QCOMPARE(grid->headerData(16, Qt::Horizontal).toString(), QStringLiteral("          ASCII"));
    QCOMPARE(grid->headerData(0, Qt::Vertical).toString(), QStringLiteral("0000"));
    // The last row header is 2047 × 16 = 32752, which is 0x7FF0.
    QCOMPARE(grid->headerData(2047, Qt::Vertical).toString(), QStringLiteral("7FF0"));
    // Cell, ASCII-column, row-height and header widths are pinned to exact pixel counts, so a
    // change of font or style shows up here.
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->columnWidth(0), 23);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->columnWidth(16), 170);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->rowHeight(0), 20);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->verticalHeader()->width(), 35);
  }

  // Each row gives the stored settings bytes and what the window must show from them: port, ROM
  // type, file name, checked format button, end address and size.
  void restoresTheStoredChoices_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("romType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("size");

    QTest::newRow("2764") << kSection + kRomTypeKey + "=2764\r\n"
                          << "COM1"
                          << "2764"
                          << "" << -1 << "1FFF"
                          << "8192";
    // The typed type is kept in the box as it stands, while the range shown is 1FFF, 8192 bytes,
    // the same as the 2764 row.
    QTest::newRow("type not in the list") << kSection + kRomTypeKey + "=27C512\r\n"
                                          << "COM1"
                                          << "27C512"
                                          << "" << -1 << "1FFF"
                                          << "8192";
    // Judging by the rows, the format button follows the file name's ending: .mot checks button 1,
    // .hex checks button 0, and no file name leaves none checked.
    QTest::newRow(".mot file name") << kSection + kFileNameKey + "=/data/monitor.mot\r\n"
                                    << "COM1"
                                    << "27256"
                                    << "/data/monitor.mot" << 1 << "7FFF"
                                    << "32768";
    // All three keys together, with the file name stored in the same multibyte encoding as the
    // keys. It must come back as the Japanese path in the row, and 27128 gives 3FFF, so 16384
    // bytes.
    QTest::newRow("all three, in Shift-JIS")
        << kSection + kPortKey + "=COM3\r\n" + kRomTypeKey + "=27128\r\n" + kFileNameKey +
               "=C:\\\x83\x43\x83\x81\x81\x5B\x83\x57.hex\r\n"
        << "COM3"
        << "27128" << QStringLiteral("C:\\イメージ.hex") << 0 << "3FFF"
        << "16384";
    // A 3000-character port name must be restored whole, not cut to some shorter length.
    QTest::newRow("over-long port name")
        << kSection + kPortKey + "=" + QByteArray(3000, 'P') + "\r\n"
        << QString(3000, 'P') << "27256"
        << "" << -1 << "7FFF"
        << "32768";
  }

  // QTEST compares each value with the column of the same name in the current row. Whatever is
  // stored, the start stays 0000, and neither a running operation nor a status message shows that
  // the writer was contacted.
  void restoresTheStoredChoices() {
    QFETCH(QByteArray, stored);
    WindowFixture fixture;
    fixture.writeSettings(stored);
    Tmain& w = fixture.open();
    QTEST(Find<QComboBox>(w, "ComboBox1")->currentText(), "port");
    QTEST(Find<QComboBox>(w, "ComboBox2")->currentText(), "romType");
    QTEST(Find<QLineEdit>(w, "Edit1")->text(), "fileName");
    QTEST(RadioGroupItems(w)->checkedId(), "format");
    QTEST(Find<SpinEdit>(w, "SpinEdit2")->text(), "end");
    QTEST(Find<QLineEdit>(w, "Edit2")->text(), "size");
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit1")->text(), QStringLiteral("0000"));
    QCOMPARE(Find<QLineEdit>(w, "Edit3")->text(), QStringLiteral("0"));
    QVERIFY2(!w.OperationRunning() && w.StatusText().isEmpty(),
             "the writer is not contacted at start-up");
  }

  // Each row gives the stored type, an end address set by hand before the pick, the type picked
  // from the list, and the end address the pick must give in hexadecimal and decimal.
  void romTypePickSetsTheWholeChip_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("endBefore");
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("endDecimal");

    QTest::newRow("2764 to 27256") << "2764" << 8191 << "27256"
                                   << "7FFF"
                                   << "32767";
    // An end address of 100 set by hand does not survive: the pick sets the last address of the
    // whole 27128, 0x3FFF = 16383.
    QTest::newRow("27256 at 100 to 27128") << "27256" << 100 << "27128"
                                           << "3FFF"
                                           << "16383";
    // A 2864 gets 1FFF = 8191, the same range as the 2764 row.
    QTest::newRow("27256 to 2864") << "27256" << 32767 << "2864"
                                   << "1FFF"
                                   << "8191";
  }

  void romTypePickSetsTheWholeChip() {
    QFETCH(QString, stored);
    QFETCH(int, endBefore);
    QFETCH(QString, picked);
    WindowFixture fixture;
    fixture.writeSettings(kSection + kRomTypeKey + "=" + stored.toUtf8() + "\r\n");
    Tmain& w = fixture.open();
    // A port path that cannot open makes the announcement that follows the pick fail at once,
    // instead of waiting on a device.
    Find<QComboBox>(w, "ComboBox1")->setEditText(kNoPort);
    // The start is moved off 0000 first, so that the check below shows that the pick also puts the
    // start back at 0000.
    Find<SpinEdit>(w, "SpinEdit1")->setValue(7);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(endBefore);

    // The change goes through the list, the kind of change this case expects to be announced to
    // the writer.
    PickFromList(Find<QComboBox>(w, "ComboBox2"), picked);

    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), picked);
    QTEST(Find<SpinEdit>(w, "SpinEdit2")->text(), "end");
    QTEST(Find<QLineEdit>(w, "Edit4")->text(), "endDecimal");
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit1")->text(), QStringLiteral("0000"));
    // After the pick, both fields' upper limits equal the new end address, read back here as
    // hexadecimal.
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit1")->maxValue(),
             Find<SpinEdit>(w, "SpinEdit2")->text().toInt(nullptr, 16));
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->maxValue(),
             Find<SpinEdit>(w, "SpinEdit2")->text().toInt(nullptr, 16));
    // The change is announced to the writer, which cannot be reached here: the status line
    // says so, without a box or a beep.
    QVERIFY(WaitForTheOperation(w));
    // The port failing to open is reported on the status line only; the dialog stub records no
    // message and no beep.
    QCOMPARE(w.StatusText(), kNoWriter);
    QVERIFY(fixture.dialogs.messages.isEmpty());
    QCOMPARE(fixture.dialogs.beeps, 0);
  }

  // Only a text that names a ROM type reaches the writer; what the box holds on the way to it
  // changes nothing.
  void typingARomTypeAnnouncesOnlyATypeItNames() {
    // The type box is emptied and given the focus, so that each key typed below reaches it as user
    // input.
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(kNoPort);
    Find<QComboBox>(w, "ComboBox2")->lineEdit()->clear();
    Find<QComboBox>(w, "ComboBox2")->setFocus();
    // The status line is cleared so that the check after each key sees only what that key caused.
    w.ShowStatus("");
    // "2725" names no type: the end stays 7FFF and no exchange is started, so the status line
    // stays empty.
    TypeKeys("2725");
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), QStringLiteral("2725"));
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->text(), QStringLiteral("7FFF"));
    QCOMPARE(w.StatusText(), QString());
    // The sixth key completes "27256", a type in the list, and that alone starts the one exchange,
    // even though the box held that same type before it was cleared.
    TypeKeys("6");
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), QStringLiteral("27256"));
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->text(), QStringLiteral("7FFF"));
    QCOMPARE(w.StatusText(), kNoWriter);  // the one exchange, with the port missing
    // The announcement disables the page for its run; the typing goes on where it was.
    QCOMPARE(QApplication::focusWidget(), Find<QComboBox>(w, "ComboBox2"));
    w.ShowStatus("");
    // "272562" names no type, so nothing is announced and the end address keeps the 27256 range.
    TypeKeys("2");
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->text(), QStringLiteral("7FFF"));
    QCOMPARE(w.StatusText(), QString());  // "272562" names no type
    // Return in the editable box counts as no pick, so it starts no second exchange.
    QTest::keyClick(Find<QComboBox>(w, "ComboBox2"), Qt::Key_Return);
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(w.StatusText(), QString());  // Enter is no pick from the list
    QVERIFY(fixture.dialogs.messages.isEmpty());
  }

  // A typed type that names a list entry is announced once, as soon as it is complete; Return and
  // a focus change afterwards must not announce it again.
  void finishingATypedRomTypeAnnouncesNothingMore() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(kNoPort);
    Find<QComboBox>(w, "ComboBox2")->lineEdit()->clear();
    Find<QComboBox>(w, "ComboBox2")->setFocus();
    TypeKeys("2764");  // a list entry, but not the one the box held
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(w.StatusText(), kNoWriter);  // one exchange, for the whole type
    w.ShowStatus("");
    QTest::keyClick(Find<QComboBox>(w, "ComboBox2"), Qt::Key_Return);
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(w.StatusText(), QString());  // Enter is no pick from the list
    // Moving the focus to Edit1 makes the type box lose it, the last way this case tries to set
    // off a second announcement.
    Find<QLineEdit>(w, "Edit1")->setFocus();
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(w.StatusText(), QString());  // nor is leaving the box
    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), QStringLiteral("2764"));
  }

  // A wheel turn over a box that does not have the focus must neither change the type nor start an
  // operation.
  void aWheelOverTheUnfocusedTypeBoxChangesNothing() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(kNoPort);
    Find<QLineEdit>(w, "Edit1")->setFocus();
    const QPoint centre = Find<QComboBox>(w, "ComboBox2")->rect().center();
    // An angle delta of -120 is one notch downward, which would step the box to another entry if
    // the box took the turn.
    QWheelEvent turn(centre, Find<QComboBox>(w, "ComboBox2")->mapToGlobal(centre), QPoint(),
                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Find<QComboBox>(w, "ComboBox2"), &turn);
    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), QStringLiteral("27256"));
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->text(), QStringLiteral("7FFF"));
    QVERIFY(!w.OperationRunning());
  }

  // Changes made by the program, through the edit text or the current index, count as no pick: no
  // operation starts and the range stays at 7FFF.
  void settingTheTypeFromTheProgramAnnouncesNothing() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("2764"));
    Find<QComboBox>(w, "ComboBox2")->setCurrentIndex(1);
    QVERIFY(!w.OperationRunning());
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->text(), QStringLiteral("7FFF"));
  }

  // The size is end - start + 1. With start 10 and end 5 that is 5 - 10 + 1 = -4, shown as "-4"
  // and "-0x0004".
  void rangeDisplaysFollowTheFields() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<SpinEdit>(w, "SpinEdit1")->setValue(10);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(5);
    // An inverted range shows as what it is, in red, not as a two's complement cut short.
    QCOMPARE(Find<QLineEdit>(w, "Edit2")->text(), QStringLiteral("-4"));
    QCOMPARE(Find<QLineEdit>(w, "Edit5")->text(), QStringLiteral("-0x0004"));
    for (const char* display : {"Edit2", "Edit5"}) {
      QCOMPARE(Find<QLineEdit>(w, display)->palette().color(QPalette::Text), QColor(Qt::red));
    }
    // An empty field is no address: it shows no number, rather than 0.
    Find<SpinEdit>(w, "SpinEdit1")->clear();
    QCOMPARE(Find<QLineEdit>(w, "Edit3")->text(), QString());
    QCOMPARE(Find<QLineEdit>(w, "Edit2")->text(), QString());
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit1")->palette().color(QPalette::Text), QColor(Qt::red));
    // Start 2, end 5: 5 - 2 + 1 = 4, shown again in the normal colour.
    Find<SpinEdit>(w, "SpinEdit1")->setValue(2);
    QCOMPARE(Find<QLineEdit>(w, "Edit2")->text(), QStringLiteral("4"));
    QVERIFY(Find<QLineEdit>(w, "Edit2")->palette().color(QPalette::Text) != QColor(Qt::red));
  }

  // Hexadecimal, marked or not, and decimal only when marked; the decimal value shows beside
  // the field. A text that is no address, or an address outside the chip, shows red, says so
  // on the status line, stays as typed when the field loses the focus, and starts no
  // operation: it is never moved to another number.
  void addressFieldTakesHexadecimalAndRefusesWhatIsNoAddress_data() {
    // Each row gives the ROM type, the typed text, the decimal value expected in Edit3, and the
    // reason the status line must contain when the text is refused.
    QTest::addColumn<QString>("romType");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("decimal");  // empty: red, with the reason on the status line
    QTest::addColumn<QString>("reason");
    // 0x1F00 = 7936, and every way of writing that value below must show 7936.
    QTest::newRow("bare hexadecimal") << "27256" << "1F00" << "7936" << "";
    // Bare digits are read as hexadecimal: "1000" is 0x1000 = 4096, not one thousand.
    QTest::newRow("digits alone are hexadecimal") << "27256" << "1000" << "4096" << "";
    QTest::newRow("0x mark") << "27256" << "0x1F00" << "7936" << "";
    QTest::newRow("$ mark") << "27256" << "$1F00" << "7936" << "";
    QTest::newRow("h mark") << "27256" << "1F00h" << "7936" << "";
    // A leading # or a trailing d marks decimal, so 7936 stays 7936.
    QTest::newRow("# decimal") << "27256" << "#7936" << "7936" << "";
    QTest::newRow("d decimal") << "27256" << "7936d" << "7936" << "";
    QTest::newRow("mark without digits") << "27256" << "0x" << "" << "アドレスとして読めません";
    QTest::newRow("both marks") << "27256" << "0x1Fh" << "" << "アドレスとして読めません";
    QTest::newRow("not a whole number") << "27256" << "1.5" << "" << "アドレスとして読めません";
    // A 2764 spans 0000 to 1FFF. "8192" without a mark is hexadecimal, 0x8192 = 33170, while
    // "#8192" is decimal 8192 = 0x2000. Both lie just past or far past the last address.
    QTest::newRow("below the chip") << "2764" << "-1" << "" << "2764 のアドレス 0000～1FFF の外です";
    QTest::newRow("past a 2764") << "2764" << "8192" << "" << "2764 のアドレス 0000～1FFF の外です";
    QTest::newRow("past a 2764, decimal") << "2764" << "#8192" << ""
                                          << "2764 のアドレス 0000～1FFF の外です";
    // No binary mark is taken: "0b101" reads as hexadecimal 0xB101 = 45313, past 1FFF.
    QTest::newRow("0b101 is hexadecimal") << "2764" << "0b101" << ""
                                          << "2764 のアドレス 0000～1FFF の外です";
  }

  // The text is typed over a full selection, and the focus then moves to Edit1 so that the field
  // loses it. The text must stay exactly as typed, with no beep. A refused text must also stop
  // Button12's operation before the port is opened, with one beep and the field named on the
  // status line.
  void addressFieldTakesHexadecimalAndRefusesWhatIsNoAddress() {
    QFETCH(QString, romType);
    QFETCH(QString, typed);
    QFETCH(QString, decimal);
    QFETCH(QString, reason);
    WindowFixture fixture;
    fixture.writeSettings(kSection + kRomTypeKey + "=" + romType.toUtf8() + "\r\n");
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(kNoPort);
    auto* start = Find<SpinEdit>(w, "SpinEdit1");
    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, typed);
    Find<QLineEdit>(w, "Edit1")->setFocus();
    QCOMPARE(start->text(), typed);
    QCOMPARE(fixture.dialogs.beeps, 0);
    QCOMPARE(Find<QLineEdit>(w, "Edit3")->text(), decimal);
    // An empty expected decimal marks a row whose text is refused.
    const bool address = !decimal.isEmpty();
    QCOMPARE(start->palette().color(QPalette::Text) == QColor(Qt::red), !address);
    // The typed text is quoted in brackets on the status line only when it is refused.
    QCOMPARE(w.StatusText().contains(QStringLiteral("「%1」").arg(typed)), !address);
    if (address) return;
    QVERIFY2(w.StatusText().contains(reason), qPrintable(w.StatusText()));
    Find<QPushButton>(w, "Button12")->click();
    QVERIFY2(fixture.dialogs.messages.isEmpty(), "the writer's port was not even opened");
    QCOMPARE(fixture.dialogs.beeps, 1);
    QVERIFY(w.StatusText().contains(QStringLiteral("先頭アドレス「%1」").arg(typed)));
    // Typed on to an address, the field's complaint leaves the status line.
    start->setText(QStringLiteral("0x10"));
    QCOMPARE(w.StatusText(), QString());
  }

  // The rule is the fields' tooltips' to say.
  void addressFieldsSayTheRuleInTheirTooltips() {
    // All three address fields must name hexadecimal and give "#7936" as the example of a decimal
    // address.
    WindowFixture fixture;
    Tmain& w = fixture.open();
    for (const char* field : {"SpinEdit1", "SpinEdit2", "OffsetEdit"}) {
      const QString tip = Find<QLineEdit>(w, field)->toolTip();
      QVERIFY2(tip.contains(QStringLiteral("16進")) && tip.contains(QStringLiteral("#7936")),
               field);
    }
  }

  // The keys "g" and "z" and Return each make one beep, 3 in all, and the text stays 0000. The
  // arrow keys step by one and stop at 0000 and at the end limit 7FFF.
  void spinEditRefusesKeysAndStepsWithinItsLimits() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<SpinEdit>(w, "SpinEdit1")->setFocus();
    Find<SpinEdit>(w, "SpinEdit1")->selectAll();
    QTest::keyClicks(Find<SpinEdit>(w, "SpinEdit1"), "gz");
    QTest::keyClick(Find<SpinEdit>(w, "SpinEdit1"), Qt::Key_Return);
    QCOMPARE(fixture.dialogs.beeps, 3);
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit1")->text(), QStringLiteral("0000"));
    QTest::keyClick(Find<SpinEdit>(w, "SpinEdit1"), Qt::Key_Down);
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit1")->text(),
             QStringLiteral("0000"));  // clamped at the lower limit
    QTest::keyClick(Find<SpinEdit>(w, "SpinEdit1"), Qt::Key_Up);
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit1")->text(), QStringLiteral("0001"));
    QCOMPARE(Find<QLineEdit>(w, "Edit3")->text(), QStringLiteral("1"));
    Find<SpinEdit>(w, "SpinEdit2")->setFocus();
    QTest::keyClick(Find<SpinEdit>(w, "SpinEdit2"), Qt::Key_Up);
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->text(),
             QStringLiteral("7FFF"));  // clamped at the upper limit
  }

  // A SpinEdit built on its own, not placed in the window, and not yet given an upper limit.
  void spinEditTakesAnyValueWhileItsLimitsAreEqual() {
    SpinEdit spin;
    QSignalSpy changes(&spin, &SpinEdit::changed);
    // -1 shows as "-0001": a sign, then four hexadecimal digits.
    spin.setValue(-1);
    QCOMPARE(spin.text(), QStringLiteral("-0001"));
    spin.setValue(-1);
    QCOMPARE(changes.size(), 1);  // no change event for an unchanged text
    // Setting a limit does not rewrite the text. The value is only marked out of range, and the
    // next setValue of -1 is pulled up to 0000.
    spin.setMaxValue(100);
    QCOMPARE(spin.text(), QStringLiteral("-0001"));  // a limit alone changes nothing
    QCOMPARE(spin.reading(), SpinEdit::Reading::OutOfRange);
    spin.setValue(-1);
    QCOMPARE(spin.text(), QStringLiteral("0000"));
    // "$10" is hexadecimal 16, and text that is no number reads as 0.
    spin.setText(QStringLiteral("$10"));
    QCOMPARE(spin.value(), 16);
    spin.setText(QStringLiteral("junk"));
    QCOMPARE(spin.value(), 0);
  }

  // The stubbed file chooser returns /data/boot.HEX. An upper-case .HEX still checks format 0.
  void chosenFileNameSelectsItsFormat() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    fixture.dialogs.openNames = {QStringLiteral("/data/boot.HEX")};
    Find<QPushButton>(w, "Button5")->click();
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), QStringLiteral("/data/boot.HEX"));
    QCOMPARE(RadioGroupItems(w)->checkedId(), 0);
    // A format chosen by hand must survive a second chooser click that yields no file name.
    RadioGroupItems(w)->button(2)->setChecked(true);
    Find<QPushButton>(w, "Button5")->click();  // cancelled: nothing changes
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), QStringLiteral("/data/boot.HEX"));
    QCOMPARE(RadioGroupItems(w)->checkedId(), 2);
  }

  // Button4 hides the window and writes the settings file. The section comes first, then port,
  // type and file name in that order, each line ending in CRLF. The full-width file name is
  // written in the same multibyte encoding as the keys.
  void closingWritesTheSettingsFileExactly() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(QStringLiteral("COM2"));
    Find<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("2864"));
    Find<QLineEdit>(w, "Edit1")->setText(QStringLiteral("/data/ＲＯＭ.bin"));
    Find<QPushButton>(w, "Button4")->click();
    QVERIFY(!w.isVisible());
    QCOMPARE(fixture.readFile(fixture.settingsPath()),
             kSection + kPortKey + "=COM2\r\n" + kRomTypeKey + "=2864\r\n" + kFileNameKey +
                 "=/data/\x82\x71\x82\x6E\x82\x6C.bin\r\n");
    QVERIFY(fixture.dialogs.errors.isEmpty());
  }

  // The other section and its line are kept, and ahead of this section. The type and file name
  // absent from the stored file are written with the window's values: 27256 and an empty name.
  void closeBoxWritesTheSettingsAndKeepsOtherSections() {
    WindowFixture fixture;
    fixture.writeSettings("[Other]\r\nkeep=1\r\n" + kSection + kPortKey + "=COM4\r\n");
    Tmain& w = fixture.open();
    w.close();
    QCOMPARE(fixture.readFile(fixture.settingsPath()), "[Other]\r\nkeep=1\r\n" + kSection +
                                                           kPortKey + "=COM4\r\n" + kRomTypeKey +
                                                           "=27256\r\n" + kFileNameKey + "=\r\n");
  }

  // The demo port replaces the box text and what PortName returns, yet closing writes the stored
  // COM3 back, not the demo device.
  void demoPortIsNotStoredAsThePortName() {
    WindowFixture fixture;
    fixture.writeSettings(kSection + kPortKey + "=COM3\r\n");
    Tmain& w = fixture.open();
    w.UseDemoPorts({QStringLiteral("/dev/pts/42")});
    QCOMPARE(Find<QComboBox>(w, "ComboBox1")->currentText(), QStringLiteral("/dev/pts/42"));
    QCOMPARE(w.PortName(), std::string("/dev/pts/42"));
    w.close();
    QVERIFY(fixture.readFile(fixture.settingsPath()).contains(kPortKey + "=COM3\r\n"));
  }

  // The box says why the file cannot be written and asks whether to close without it: No
  // keeps the window, a later close tries the whole write again, Yes closes anyway.
  void failedSettingsWriteAsksWhetherToCloseWithoutThem() {
    // The fixture's first answer, No, makes close return false and leaves the window open. The
    // single question must start with the settings path, name a reason in full-width parentheses,
    // end by asking whether to close anyway, and default to No. The second answer, Yes, closes,
    // and the folder stays in place.
    WindowFixture fixture;
    // Root writes even read-only files: a folder in the settings file's place stops the write.
    QVERIFY(QDir().mkdir(fixture.settingsPath()));
    Tmain& w = fixture.open();
    fixture.dialogs.answers = {false};
    QVERIFY(!w.close());
    QVERIFY(w.isVisible());
    QCOMPARE(fixture.dialogs.questions.size(), 1);
    QCOMPARE(fixture.dialogs.questionDefaults.back(), DefaultAnswer::No);
    const QString question = fixture.dialogs.questions.front();
    QVERIFY2(question.startsWith(fixture.settingsPath() + QStringLiteral(" に書き込めません\n（")),
             qPrintable(question));
    QVERIFY2(question.section(u'（', 1).size() > QStringLiteral("）\n\n").size() + 2,
             "the reason is named");
    QVERIFY(question.endsWith(QStringLiteral("設定を保存せずに終了しますか？")));
    QCOMPARE(fixture.dialogs.lastTitle, QStringLiteral("romwriter"));
    fixture.dialogs.answers = {true};
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QVERIFY(QFileInfo(fixture.settingsPath()).isDir());
  }

  // Each row gives the answer to the unsaved-edits question, whether the save chooser gets a name,
  // whether the window must close, and whether the image file must exist afterwards.
  void unsavedEditsAreAskedAboutOnClosing_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("chooseAName");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("save") << int(UnsavedEditsChoice::Save) << true << true << true;
    QTest::newRow("save, then cancel the file chooser")
        << int(UnsavedEditsChoice::Save) << false << false << false;
    QTest::newRow("discard") << int(UnsavedEditsChoice::Discard) << false << true << false;
    QTest::newRow("cancel") << int(UnsavedEditsChoice::Cancel) << false << false << false;
  }

  // A first close with no edits asks nothing. The window is then shown again and made active so
  // that typed keys reach the grid, and "AB" is typed into a cell on the buffer page. When the
  // image is saved, its first byte must be 0xAB.
  void unsavedEditsAreAskedAboutOnClosing() {
    QFETCH(int, answer);
    QFETCH(bool, chooseAName);
    WindowFixture fixture;
    Tmain& w = fixture.open();
    QVERIFY(w.close());  // no edits, no question
    QVERIFY(fixture.dialogs.questions.isEmpty());
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 1);
    TypeKeys("AB");
    const QString image = fixture.filePath(QStringLiteral("edits.bin"));
    if (chooseAName) fixture.dialogs.saveNames = {image};
    fixture.dialogs.unsavedEditsAnswers = {UnsavedEditsChoice(answer)};
    QTEST(w.close(), "closes");
    QCOMPARE(fixture.dialogs.questions,
             QStringList{QStringLiteral("バッファに保存していない編集があります。保存しますか？")});
    QTEST(QFile::exists(image), "saved");
    if (QFile::exists(image)) QCOMPARE(WindowFixture::readFile(image).front(), '\xAB');
  }

  // Read-only displays are passed by, the page tabs are on the round, and Enter presses the
  // focused button; the file chooser starts from the last file.
  void keyboardReachesEveryControlButTheDisplays() {
    // Forty Tab presses from the start field collect every widget the focus reaches. None of the
    // four read-only displays may appear among them, while the page tabs and Button4 must. Return
    // on Button5 opens the chooser at the path Edit1 holds.
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QLineEdit>(w, "Edit1")->setText(QStringLiteral("/tmp/images/last.hex"));
    Find<SpinEdit>(w, "SpinEdit1")->setFocus();
    QSet<QWidget*> reached;
    for (int press = 0; press < 40; ++press) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      reached << QApplication::focusWidget();
    }
    for (const char* display : {"Edit2", "Edit3", "Edit4", "Edit5"}) {
      QVERIFY2(!reached.contains(Find<QLineEdit>(w, display)), display);
    }
    QVERIFY(reached.contains(Find<QTabWidget>(w, "PageControl1")->tabBar()));
    QVERIFY(reached.contains(Find<QPushButton>(w, "Button4")));
    Find<QPushButton>(w, "Button5")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(fixture.dialogs.lastOpenStart, QStringLiteral("/tmp/images/last.hex"));
  }

  // The page's layout gives every control at least the room it needs, captions included, and
  // none covers another, with or without the demo's banner; the status line spans the page.
  void writerPageControlsDoNotOverlap_data() {
    QTest::addColumn<bool>("demo");
    QTest::newRow("the writer on a port") << false;
    QTest::newRow("demo with a long device path") << true;
  }

  // QTRY waits until the window and the page content have grown to their layouts' minimum sizes.
  // Then each visible child of the content is checked to be at least its minimum size hint, and
  // each pair, taken once with i < j, is checked not to overlap.
  void writerPageControlsDoNotOverlap() {
    QFETCH(bool, demo);
    WindowFixture fixture;
    Tmain& w = fixture.open();
    if (demo) w.UseDemoPorts({QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART-port0")});
    QWidget* page = Find<QWidget>(w, "TabSheet1");
    // The controls scroll inside the page; the status line stays at its foot.
    QWidget* content = Find<QWidget>(w, "WriterPageContent");
    // The window grows to the room the banner needs, and the page's layout places it.
    QTRY_COMPARE(w.size().expandedTo(w.layout()->totalMinimumSize()), w.size());
    const QWidget* banner = Find<QLabel>(w, "DemoBanner");
    // With the demo banner shown, its bottom edge must lie above the port box.
    QTRY_VERIFY(!demo || banner->geometry().bottom() < Find<QComboBox>(w, "ComboBox1")->y());
    QTRY_COMPARE(content->size().expandedTo(content->minimumSizeHint()), content->size());
    QList<QWidget*> controls;
    for (QObject* child : content->children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget && widget->isVisibleTo(content)) controls << widget;
    }
    for (int i = 0; i < controls.size(); ++i) {
      const QSize needed = controls[i]->minimumSizeHint();
      QVERIFY2(controls[i]->size().expandedTo(needed) == controls[i]->size(),
               qPrintable(controls[i]->objectName() + controls[i]->metaObject()->className()));
      for (int j = i + 1; j < controls.size(); ++j) {
        const QString pair = controls[i]->objectName() + " / " + controls[j]->objectName() + " (" +
                             controls[i]->metaObject()->className() + " / " +
                             controls[j]->metaObject()->className() + ")";
        QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()), qPrintable(pair));
      }
    }
    // The status bar must be exactly as wide as the page that holds it.
    QCOMPARE(Find<QWidget>(w, "StatusBar1")->width(), page->width());
  }

  // After the translation is installed, a standard message box's Yes and No buttons must start
  // with the Japanese words. Only the leading characters are compared, so anything after them does
  // not matter.
  void qtsOwnTextsAreJapanese() {
    QVERIFY(InstallJapaneseTranslation(*QCoreApplication::instance()));
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.button(QMessageBox::Yes)->text().left(2), QStringLiteral("はい"));
    QCOMPARE(box.button(QMessageBox::No)->text().left(3), QStringLiteral("いいえ"));
  }

  void portBoxShowsTheWholeDevicePath_data() {
    QTest::addColumn<QString>("port");
    QTest::newRow("pseudo-terminal") << QStringLiteral("/dev/pts/1");
    QTest::newRow("long device path")
        << QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  }

  // The port box's edit shows the path cut in the middle with an ellipsis, U+2026, only when it
  // does not fit. Both ends must stay, the text must fit the edit's width, and the tooltip carries
  // the whole path.
  void portBoxShowsTheWholeDevicePath() {
    QFETCH(QString, port);
    WindowFixture fixture;
    Tmain& w = fixture.open();
    w.UseDemoPorts({port});
    Find<QLineEdit>(w, "Edit1")->setFocus();
    auto* combo = Find<QComboBox>(w, "ComboBox1");
    const auto* edit = qobject_cast<PortNameEdit*>(combo->lineEdit());
    QVERIFY(edit != nullptr);
    const QString shown = edit->shownText();
    // Both ends stay readable; whatever does not fit is left out in the middle.
    QVERIFY2(shown.startsWith(port.left(2)) && shown.endsWith(port.right(2)), qPrintable(shown));
    QVERIFY(shown == port || shown.contains(QChar(0x2026)));
    QVERIFY(edit->fontMetrics().horizontalAdvance(shown) <= edit->width());
    QCOMPARE(edit->toolTip(), port);
    // The dropdown list must be wider than the full path, so that the list shows it uncut.
    QVERIFY(combo->view()->minimumWidth() > combo->fontMetrics().horizontalAdvance(port));
    // At least thirty characters of the path show in the box itself.
    QVERIFY2(QString(shown).remove(QChar(0x2026)).size() >= std::min<qsizetype>(30, port.size()),
             qPrintable(shown));
  }

  // Escapes in the [Writer] values are decoded: "\r\n" becomes CR LF and each "\x21" becomes "!".
  // The values replace the identification, with no status message, and closing leaves the section
  // as it was stored.
  void writerSectionReplacesTheIdentification() {
    WindowFixture fixture;
    fixture.writeSettings(
        "[Writer]\r\n"
        "IdQuery=ROMWRITER QUERY?\\r\\n\r\n"
        "IdAnswer=ROMWRITER ANSWER\\x21\\x21\\x21\\x21\\x21\r\n");
    Tmain& w = fixture.open();
    QCOMPARE(w.Writer().identification.query(), std::string("ROMWRITER QUERY?\r\n"));
    QCOMPARE(w.Writer().identification.answer(), std::string("ROMWRITER ANSWER!!!!!"));
    QCOMPARE(w.StatusText(), QString());
    w.close();
    // The section is read, never written.
    QVERIFY(fixture.readFile(fixture.settingsPath()).contains("IdQuery=ROMWRITER QUERY?\\r\\n"));
  }

  // Values of the wrong length are dropped in favour of kDefaultIdQuery and kDefaultIdAnswer, and
  // the status line says that something was ignored.
  void writerSectionOfTheWrongLengthIsIgnoredWithAStatusMessage() {
    WindowFixture fixture;
    fixture.writeSettings("[Writer]\r\nIdQuery=short\r\nIdAnswer=also short\r\n");
    Tmain& w = fixture.open();
    QCOMPARE(w.Writer().identification.query(), std::string(kDefaultIdQuery));
    QCOMPARE(w.Writer().identification.answer(), std::string(kDefaultIdAnswer));
    QVERIFY(!w.StatusText().isEmpty());
  }
};

}  // namespace romwriter

// QTEST_MAIN creates the application and runs the test object's private slots. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(romwriter::MainWindowStartupTest)
#include "main_window_startup_test.moc"
