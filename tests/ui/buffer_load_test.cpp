// The writer page's "読込" with the file's offset and split, what the buffer holds, and the
// questions a load's bad lines and a file beside the range bring, against the virtual writer on a
// pseudo-terminal where the writer is involved.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <vector>

#include "image/cp932.h"
#include "ui/string_grid.h"
#include "virtualwriter/virtual_writer.h"
#include "writer_window_fixture.h"

namespace romwriter {
namespace {

constexpr int kEditorPage = 1;

// S-records of the bytes 10 11 12 13 14 15 16 17 at 0xE000, as a 6502 ROM is linked.
const QByteArray kRomAtE000 = "S0030000FC\nS10BE000101112131415161778\nS9030000FC\n";

// A record at 0, then a line that is no record.
const QByteArray kOneBadLine = ":02000000AABB99\nno record\n:00000001FF\n";
const QByteArray kClean = ":02000000AABB99\n:00000001FF\n";

QStringList LogTexts(const Tmain& window) {
  QStringList texts;
  for (const OperationLog::Entry& entry : window.Log().Entries()) texts << entry.text;
  return texts;
}

QString ChecksumLine(const QWidget& window) { return Find<QLabel>(window, "Label12")->text(); }

void SetFilters(const QWidget& window, const QString& offset, const QString& split) {
  Find<QLineEdit>(window, "OffsetEdit")->setText(offset);
  auto* splits = Find<QComboBox>(window, "SplitComboBox");
  splits->setCurrentIndex(std::max(0, splits->findText(split)));
}

QByteArray Cp932(const char* utf8) {
  return QByteArray::fromStdString(Utf8ToCp932(utf8).value_or(std::string()));
}

}  // namespace

class BufferLoadTest : public QObject, protected WriterWindowTestBase {
  Q_OBJECT

 private:
  QString file(const char* name, const QByteArray& text) {
    const QString path = m_bench->window.filePath(QString::fromLatin1(name));
    WindowFixture::writeFile(path, text);
    return path;
  }

 private slots:
  void init() {
    const std::string error = startBench();
    QVERIFY2(error.empty(), error.c_str());
  }

  void cleanup() { stopBench(); }

  void loadPlacesTheFileByItsOffsetAndSplitWithoutTheWriter_data() {
    QTest::addColumn<QString>("offset");
    QTest::addColumn<QString>("split");
    QTest::addColumn<std::vector<int>>("first");  // the buffer from address 0
    QTest::addColumn<QString>("holds");           // the checksum line's end
    QTest::newRow("offset") << "-0xE000"
                            << "なし" << std::vector{0x10, 0x11, 0x12, 0x13}
                            << "バッファ: 「rom.s28」 オフセット -0xE000";
    QTest::newRow("decimal offset, odd bytes")
        << "-#57344"
        << "2:1" << std::vector{0x11, 0x13, 0x15, 0x17}
        << "バッファ: 「rom.s28」 オフセット -0xE000 分割 2:1";
    QTest::newRow("every fourth byte from the third")
        << "-0xE000"
        << "4:2" << std::vector{0x12, 0x16, 0xFF, 0xFF}
        << "バッファ: 「rom.s28」 オフセット -0xE000 分割 4:2";
  }
  void loadPlacesTheFileByItsOffsetAndSplitWithoutTheWriter() {
    QFETCH(QString, offset);
    QFETCH(QString, split);
    QFETCH(std::vector<int>, first);
    QFETCH(QString, holds);
    Tmain& w = window();
    w.ImageBuf().fill(0x5A);
    Find<QLineEdit>(w, "Edit1")->setText(file("rom.s28", kRomAtE000));
    SetFilters(w, offset, split);
    QVERIFY(ChecksumLine(w).endsWith(
        QStringLiteral("「rom.s28」はまだバッファに読み込まれていません")));

    Find<QPushButton>(w, "LoadButton")->click();

    QVERIFY(!w.OperationRunning());
    QCOMPARE(Find<QTabWidget>(w, "PageControl1")->currentIndex(), kEditorPage);
    for (std::size_t address = 0; address < first.size(); ++address) {
      QCOMPARE(w.ImageBuf()[address], first[address]);
      QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(static_cast<int>(address) + 1, 1),
               QStringLiteral("%1").arg(first[address], 2, 16, QChar(u'0')).toUpper());
    }
    QVERIFY2(ChecksumLine(w).endsWith(holds), qPrintable(ChecksumLine(w)));
    QVERIFY(writer().headers().empty());
    QVERIFY(dialogs().questions.isEmpty());
  }

  // The swap exchanges each pair of the file's bytes before the offset and the split do their
  // part, as romwriter-cli's --swap does.
  void swapExchangesThePairsBeforeTheOffset() {
    Tmain& w = window();
    Find<QLineEdit>(w, "Edit1")->setText(file("rom.s28", kRomAtE000));
    SetFilters(w, QStringLiteral("-0xE000"), QStringLiteral("2:1"));
    Find<QCheckBox>(w, "SwapCheckBox")->setChecked(true);
    Find<QPushButton>(w, "LoadButton")->click();
    for (std::size_t address = 0; address < 4; ++address) {
      QCOMPARE(w.ImageBuf()[address], static_cast<int>(0x10 + 2 * address));
    }
    QVERIFY2(ChecksumLine(w).endsWith(
                 QStringLiteral("バッファ: 「rom.s28」 入替 オフセット -0xE000 分割 2:1")),
             qPrintable(ChecksumLine(w)));
  }

  // ファイル → "16ビットのレーンを結合して読込" asks for the even lane, then the odd one, and
  // interleaves them into the buffer, the swap then acting on the joined image as --join does;
  // a chooser closed on the way leaves the buffer as it was.
  void joinLanesInterleavesTheDumpsInTheOrderChosen_data() {
    QTest::addColumn<bool>("swap");
    QTest::addColumn<std::vector<int>>("first");
    QTest::addColumn<QString>("holds");  // the checksum line's end
    QTest::newRow("joined") << false << std::vector{0x10, 0xA0, 0x11, 0xA1}
                            << "バッファ: 「u12.bin + u13.bin」";
    QTest::newRow("joined, then swapped") << true << std::vector{0xA0, 0x10, 0xA1, 0x11}
                                          << "バッファ: 「u12.bin + u13.bin」 入替";
  }
  void joinLanesInterleavesTheDumpsInTheOrderChosen() {
    QFETCH(bool, swap);
    QFETCH(std::vector<int>, first);
    QFETCH(QString, holds);
    Tmain& w = window();
    const QString even = file("u12.bin", QByteArray("\x10\x11", 2));
    const QString odd = file("u13.bin", QByteArray("\xA0\xA1", 2));
    Find<QCheckBox>(w, "SwapCheckBox")->setChecked(swap);
    w.ImageBuf().fill(0x5A);
    dialogs().openNames = {even};
    w.JoinLanesClick(2);
    QCOMPARE(w.ImageBuf()[0], 0x5A);

    dialogs().openNames = {even, odd};
    w.JoinLanesClick(2);
    QCOMPARE(Find<QTabWidget>(w, "PageControl1")->currentIndex(), kEditorPage);
    for (std::size_t address = 0; address < first.size(); ++address) {
      QCOMPARE(w.ImageBuf()[address], first[address]);
    }
    QCOMPARE(w.ImageBuf()[4], 0xFF);
    QVERIFY2(ChecksumLine(w).contains(holds), qPrintable(ChecksumLine(w)));
    QVERIFY(writer().headers().empty());
  }

  // A load that misses the chip's range asks, as programming does, whether to load it again
  // with the offset that brings it in: Yes does and keeps the offset, No leaves the grid as the
  // file placed it.
  void loadBesideTheRangeAsksForTheOffset_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void loadBesideTheRangeAsksForTheOffset() {
    QFETCH(bool, answer);
    Tmain& w = window();
    Find<QLineEdit>(w, "Edit1")->setText(file("rom.s28", kRomAtE000));
    dialogs().answers = {answer};
    Find<QPushButton>(w, "LoadButton")->click();

    QCOMPARE(dialogs().questions.size(), 1);
    QVERIFY2(dialogs().questions[0].endsWith(
                 QStringLiteral("オフセット -0xE000 で読み込み直しますか？")),
             qPrintable(dialogs().questions[0]));
    QCOMPARE(dialogs().questionDefaults.front(), DefaultAnswer::No);
    QCOMPARE(Find<QTabWidget>(w, "PageControl1")->currentIndex(), kEditorPage);
    QCOMPARE(w.ImageBuf()[0], answer ? 0x10 : 0xFF);
    QCOMPARE(Find<QLineEdit>(w, "OffsetEdit")->text(),
             answer ? QStringLiteral("-0xE000") : QString());
    QVERIFY(writer().headers().empty());
  }

  // The buffer holds the file as named and placed, until the name or the fields change.
  void checksumLineSaysWhenTheNamedFileIsNotWhatTheBufferHolds() {
    Tmain& w = window();
    const QString rom = file("rom.s28", kRomAtE000);
    Find<QLineEdit>(w, "Edit1")->setText(rom);
    SetFilters(w, QStringLiteral("-0xE000"), QStringLiteral("なし"));
    Find<QPushButton>(w, "LoadButton")->click();
    QVERIFY(!ChecksumLine(w).contains(QStringLiteral("まだ")));

    SetFilters(w, QStringLiteral("-0xE000"), QStringLiteral("2:0"));
    QVERIFY(ChecksumLine(w).endsWith(
        QStringLiteral("バッファ: 「rom.s28」 オフセット "
                       "-0xE000、「rom.s28」はまだバッファに読み込まれていません")));
    SetFilters(w, QStringLiteral("-0xE000"), QStringLiteral("なし"));
    QVERIFY(!ChecksumLine(w).contains(QStringLiteral("まだ")));

    w.ChooseImageFile(file("other.hex", kClean));  // as a drop does
    QVERIFY(ChecksumLine(w).endsWith(
        QStringLiteral("「other.hex」はまだバッファに読み込まれていません")));
  }

  void offsetThatIsNoNumberLoadsNothing() {
    Tmain& w = window();
    w.ImageBuf().fill(0x5A);
    Find<QLineEdit>(w, "Edit1")->setText(file("rom.s28", kRomAtE000));
    SetFilters(w, QStringLiteral("-0xE0G0"), QStringLiteral("なし"));
    Find<QPushButton>(w, "LoadButton")->click();
    QVERIFY(w.StatusText().startsWith(QStringLiteral("オフセット「-0xE0G0」は数として読めません")));
    QCOMPARE(w.ImageBuf()[0], 0x5A);
    QCOMPARE(dialogs().beeps, 1);
  }

  // Kept with the file name; after a restart the named file is not yet in the buffer.
  void offsetAndSplitAreKeptInTheSettingsFile() {
    WindowFixture& fixture = m_bench->window;
    Tmain& w = window();
    Find<QLineEdit>(w, "Edit1")->setText(QStringLiteral("/data/rom.s28"));
    SetFilters(w, QStringLiteral("-0xE000"), QStringLiteral("2:1"));
    Find<QCheckBox>(w, "SwapCheckBox")->setChecked(true);
    QVERIFY(w.FormClose());
    const QByteArray settings = WindowFixture::readFile(fixture.settingsPath());
    QVERIFY(settings.contains(Cp932("オフセット") + "=-0xE000\r\n"));
    QVERIFY(settings.contains(Cp932("分割") + "=2:1\r\n"));
    QVERIFY(settings.contains(Cp932("バイト入替") + "=1\r\n"));

    Tmain& again = fixture.open();
    QCOMPARE(Find<QLineEdit>(again, "OffsetEdit")->text(), QStringLiteral("-0xE000"));
    QCOMPARE(Find<QComboBox>(again, "SplitComboBox")->currentText(), QStringLiteral("2:1"));
    QVERIFY(Find<QCheckBox>(again, "SwapCheckBox")->isChecked());
    QVERIFY(ChecksumLine(again).endsWith(
        QStringLiteral("「rom.s28」はまだバッファに読み込まれていません")));
  }

  // A file that gives no byte in the range: Yes loads it again with the offset that brings it
  // in, and the offset field shows it; No sends nothing.
  void fileBesideTheRangeIsLoadedAgainWithTheOffsetOnYes_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
  }
  void fileBesideTheRangeIsLoadedAgainWithTheOffsetOnYes() {
    QFETCH(bool, answer);
    Tmain& w = window();
    Find<QLineEdit>(w, "Edit1")->setText(file("rom.s28", kRomAtE000));
    dialogs().answers = {answer, true};  // then Yes to the bytes outside the range
    QVERIFY(RunButton(w, "Button7"));

    QVERIFY(!dialogs().questions.isEmpty());
    QVERIFY2(dialogs().questions[0].endsWith(
                 QStringLiteral("オフセット -0xE000 で読み込み直しますか？")),
             qPrintable(dialogs().questions[0]));
    QCOMPARE(dialogs().questionDefaults.front(), DefaultAnswer::No);
    QCOMPARE(Find<QLineEdit>(w, "OffsetEdit")->text(),
             answer ? QStringLiteral("-0xE000") : QString());
    if (!answer) {
      QCOMPARE(dialogs().questions.size(), 1);
      QVERIFY(writer().headers().empty());
      return;
    }
    QCOMPARE(w.StatusText(), QStringLiteral("転送完了"));
    const std::vector<std::uint8_t> memory = writer().memory();
    QCOMPARE(memory[0], 0x10);
    QCOMPARE(memory[7], 0x17);
    QVERIFY(ChecksumLine(w).endsWith(QStringLiteral("バッファ: 「rom.s28」 オフセット -0xE000")));
  }

  // The buffer remembers that its load had bad lines: programming it asks, No the default, until
  // a clean load or a chip read replaces it.
  void bufferWithBadLinesAsksBeforeItIsProgrammed() {
    Tmain& w = window();
    const QString bad = file("bad.hex", kOneBadLine);
    Find<QLineEdit>(w, "Edit1")->setText(bad);
    Find<QPushButton>(w, "LoadButton")->click();
    QVERIFY(ChecksumLine(w).endsWith(QStringLiteral("バッファ: 「bad.hex」 異常行 1")));
    dialogs().answers = {false};
    QVERIFY(RunButton(w, "Button2"));
    QCOMPARE(dialogs().questions,
             QStringList{QStringLiteral("バッファのデータはファイル「") + bad +
                         QStringLiteral("」から読み込んだもので、1 行が正しく読み込めませんでした。"
                                        "\n\nこのままROMに書き込みますか？")});
    QCOMPARE(dialogs().questionDefaults, std::vector{DefaultAnswer::No});
    QCOMPARE(w.StatusText(), QStringLiteral("中止しました"));
    QVERIFY(writer().headers().empty());

    const auto badLinesQuestions = [&] {
      return dialogs().questions.filter(QStringLiteral("正しく読み込めませんでした")).size();
    };
    dialogs().answers = {true};
    QVERIFY(RunButton(w, "Button2"));
    QCOMPARE(badLinesQuestions(), 2);
    QCOMPARE(w.StatusText(), QStringLiteral("ROM書き込み完了"));

    // A chip read replaces the buffer: nothing to ask about any more.
    // (The chip is not blank now: its own question is answered Yes.)
    Find<QPushButton>(w, "LoadButton")->click();
    QVERIFY(RunButton(w, "Button8"));
    QVERIFY(RunButton(w, "Button2"));
    QCOMPARE(badLinesQuestions(), 2);

    // So does a clean load.
    Find<QPushButton>(w, "LoadButton")->click();
    WindowFixture::writeFile(bad, kClean);
    Find<QPushButton>(w, "LoadButton")->click();
    QVERIFY(RunButton(w, "Button2"));
    QCOMPARE(badLinesQuestions(), 2);
    // The chip holds these bytes already from the run before.
    QCOMPARE(w.StatusText(), QStringLiteral("書き込み不要（ROMは既にこのデータです）"));
  }

  // The file: every line fails its checksum. The log and the status line take the first
  // diagnostics and the count, not an entry and a repaint for each line.
  void manyBadLinesAreCountedNotShownOneByOne() {
    Tmain& w = window();
    constexpr int kLines = 300'000;
    QByteArray text;
    for (int line = 0; line < kLines; ++line) text += ":10XYZ000GARBAGE\n";
    Find<QLineEdit>(w, "Edit1")->setText(file("bad.hex", text));
    const qsizetype before = LogTexts(w).size();
    Find<QPushButton>(w, "LoadButton")->click();

    const QStringList logged = LogTexts(w).mid(before);
    QCOMPARE(logged.size(), 102);
    QCOMPARE(logged[0], QStringLiteral("チェックサム不一致:1<:10XYZ000GARBAGE>"));
    QCOMPARE(logged[99], QStringLiteral("チェックサム不一致:100<:10XYZ000GARBAGE>"));
    QCOMPARE(logged[100], QStringLiteral("…ほか 299900 件の行診断（ログには最初の 100 件）"));
    QCOMPARE(logged[101], QStringLiteral("インテルＨＥＸ: 0バイト 範囲外 0 異常行 300000"));
    QCOMPARE(w.StatusText(), logged[101]);
    QVERIFY(ChecksumLine(w).endsWith(QStringLiteral("バッファ: 「bad.hex」 異常行 300000")));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::BufferLoadTest)
#include "buffer_load_test.moc"
