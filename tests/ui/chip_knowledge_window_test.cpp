// The window's checksum line, its verify with the differences marked in the grid, the
// overprogram question and the bars' texts, against the virtual writer on a pseudo-terminal.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <cstdio>
#include <vector>

#include "support/bitwise_crc32.h"
#include "ui/spin_edit.h"
#include "ui/string_grid.h"
#include "virtualwriter/virtual_writer.h"
#include "writer_window_fixture.h"

namespace romwriter {

constexpr int kEditorPage = 1;
constexpr int kWriterPage = 0;

class ChipKnowledgeWindowTest : public QObject, protected WriterWindowTestBase {
  Q_OBJECT

 private:
  // What the line under the range fields should say, worked out here byte by byte.
  static QString ExpectedLine(const ImageBuffer& image, int start, int end) {
    unsigned sum = 0;
    for (int a = start; a <= end; ++a) sum += image[static_cast<std::size_t>(a)];
    char line[80];
    std::snprintf(
        line, sizeof line, "0x%04X-0x%04X sum16=0x%04X crc32=0x%08X", static_cast<unsigned>(start),
        static_cast<unsigned>(end), sum & 0xFFFF,
        testing::BitwiseCrc32(image.data() + start, static_cast<std::size_t>(end - start + 1)));
    return QString::fromLatin1(line);
  }

  QString ChecksumLine() { return Find<QLabel>(window(), "Label12")->text(); }

  // The grid's current cell as a chip address.
  int CurrentAddress() {
    const StringGrid* grid = Find<StringGrid>(window(), "StringGrid1");
    return (grid->row() - 1) * 16 + grid->col() - 1;
  }

  bool Marked(int address) {
    const StringGrid* grid = Find<StringGrid>(window(), "StringGrid1");
    return grid->model()
        ->data(grid->model()->index(address / 16, address % 16), Qt::BackgroundRole)
        .isValid();
  }

 private slots:
  void init() {
    const std::string error = startBench();
    QVERIFY2(error.empty(), error.c_str());
  }

  void cleanup() { stopBench(); }

  void checksumLineFollowsTheRangeAndTheBuffer() {
    Tmain& w = window();
    QCOMPARE(ChecksumLine(), ExpectedLine(w.ImageBuf(), 0, 0x1FFF));
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0x10);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x2F);
    QCOMPARE(ChecksumLine(), ExpectedLine(w.ImageBuf(), 0x10, 0x2F));
    // A grid edit reaches the buffer, and the line, when the writer page comes back.
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 2);  // address 0x10
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3C"));
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kWriterPage);
    QCOMPARE(w.ImageBuf()[0x10], 0x3C);
    QCOMPARE(ChecksumLine(), ExpectedLine(w.ImageBuf(), 0x10, 0x2F));
  }

  void verifyMarksTheDifferencesAndF3StepsThroughThem() {
    Tmain& w = window();
    std::vector<std::uint8_t> chip(0x2000, 0xFF);
    chip[0x0010] = 0x00;
    chip[0x0100] = 0x12;
    writer().setChip(chip);
    const ImageBuffer before = w.ImageBuf();
    QVERIFY(RunButton(w, "Button13"));

    QCOMPARE(dialogs().messages.size(), 1);
    QVERIFY2(dialogs().messages.front().contains(QStringLiteral("2バイト")) &&
                 dialogs().messages.front().contains(QStringLiteral("0x0010 0x0100")),
             qPrintable(dialogs().messages.front()));
    QVERIFY(w.ImageBuf() == before);
    QVERIFY(Marked(0x10) && Marked(0x100) && !Marked(0x11));

    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 1);
    QWidget* focus = QApplication::focusWidget();
    const std::vector<std::pair<Qt::KeyboardModifiers, int>> steps = {
        {Qt::NoModifier, 0x10},     {Qt::NoModifier, 0x100},   {Qt::NoModifier, 0x10},
        {Qt::ShiftModifier, 0x100}, {Qt::ShiftModifier, 0x10},
    };
    for (const auto& [modifiers, address] : steps) {
      QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : focus, Qt::Key_F3,
                      modifiers);
      QCOMPARE(CurrentAddress(), address);
    }

    // An equal chip clears the marks.
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kWriterPage);
    writer().fillChip(0xFF);
    QVERIFY(RunButton(w, "Button13"));
    QCOMPARE(dialogs().messages.last(), QStringLiteral("ROMの内容とバッファは一致しています。"));
    QVERIFY(!Marked(0x10) && !Marked(0x100));
  }

  // "書き込み後に照合", off by default: programming then reads the chip back, and a cell that
  // did not take its value ends the run with the verify's report and marks.
  void verifyAfterProgrammingReadsTheChipBack() {
    Tmain& w = window();
    auto* box = Find<QCheckBox>(w, "VerifyAfterProgrammingCheckBox");
    QVERIFY(!box->isChecked());
    w.ImageBuf()[0x30] = 0x5A;
    WriterFaults weakCell;
    weakCell.unprogrammedAt = 0x30;
    writer().setFaults(weakCell);
    QVERIFY(RunButton(w, "Button2"));
    QCOMPARE(w.StatusText(), QStringLiteral("ROM書き込み完了"));  // the writer's word alone

    writer().fillChip(0xFF);
    box->setChecked(true);
    QVERIFY(RunButton(w, "Button2"));
    // The status line ends with the class of the difference: a 1 bit still to program.
    const QString classes =
        QStringLiteral("消去しないと直せない 0 バイト（ROMが0でファイルが1のビット）、"
                       "書き込みで直せる 1 バイト（ROMが1でファイルが0のビット）、両方 0 バイト。");
    QCOMPARE(w.StatusText(), classes);
    QVERIFY2(dialogs().messages.last().contains(QStringLiteral("0x0030")),
             qPrintable(dialogs().messages.last()));
    QVERIFY(dialogs().messages.last().endsWith(classes));
    QVERIFY(Marked(0x30));
  }

  void conflictingChipIsAskedAboutWithNoTheDefault() {
    Tmain& w = window();
    w.ImageBuf()[0x20] = 0x0F;
    std::vector<std::uint8_t> chip(0x2000, 0xFF);
    chip[0x20] = 0xF0;  // the low bits the image wants are already 0
    writer().setChip(chip);
    dialogs().answers = {false};
    QVERIFY(RunButton(w, "Button2"));
    QCOMPARE(dialogs().questions.size(), 1);
    QVERIFY(dialogs().questions.front().contains(QStringLiteral("0x0020")));
    QVERIFY(dialogs().questionDefaults == std::vector{DefaultAnswer::No});
    for (const HeaderFields& header : writer().headers()) QVERIFY(header.commandByte != 0x11);
  }

  void barsSayWhatTheyMeasure() {
    Tmain& w = window();
    w.SetUpProgress(ProgressBarId::Transfer, 200);
    w.SetUpProgress(ProgressBarId::Programming, 200);
    QCOMPARE(Find<QProgressBar>(w, "ProgressBar1")->text(), QStringLiteral("転送 0%"));
    QCOMPARE(Find<QProgressBar>(w, "ProgressBar2")->text(), QStringLiteral("書き込み 0%"));
    QTest::qWait(20);  // some time must pass for a rate
    w.SetProgress(ProgressBarId::Transfer, 100);
    QVERIFY2(Find<QProgressBar>(w, "ProgressBar1")
                 ->text()
                 .startsWith(QStringLiteral("転送 50% 残り 0:")),
             qPrintable(Find<QProgressBar>(w, "ProgressBar1")->text()));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::ChipKnowledgeWindowTest)
#include "chip_knowledge_window_test.moc"
