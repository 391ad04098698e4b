// The page "ボード" on the example Z80 board and a virtual writer: the table of sockets, a
// socket's chip programmed, verified and read into a copy of the board by its button, and the
// labels saved, each as romwriter-cli board does it.

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <filesystem>

#include "board/board_file.h"
#include "ui/board_page.h"
#include "virtualwriter/virtual_writer.h"
#include "writer/range_checksum.h"
#include "writer_window_fixture.h"

namespace romwriter {
namespace {

const QString kZ80Board = QStringLiteral(ROMWRITER_EXAMPLES "/z80-board.romset");

enum Action { kProgram, kVerify, kRead };

QString Crc32Text(const std::vector<std::uint8_t>& chip, std::size_t end) {
  return QStringLiteral("0x%1")
      .arg(ChecksumOf(std::span(chip).first(end + 1)).crc32, 8, 16, QLatin1Char('0'))
      .toUpper()
      .replace(QStringLiteral("0X"), QStringLiteral("0x"));
}

}  // namespace

class BoardPageTest : public QObject, protected WriterWindowTestBase {
  Q_OBJECT

 private:
  BoardPage& page() { return *window().Board(); }

  // The socket's button with the action chosen; true once the run has ended.
  bool run(const QString& label, Action action) {
    Find<QComboBox>(page(), "BoardActionComboBox")->setCurrentIndex(action);
    for (QPushButton* button : page().findChildren<QPushButton*>("SocketButton")) {
      if (button->text() == label) button->click();
    }
    return QTest::qWaitFor([this] { return !window().OperationRunning(); }, 30000);
  }

  QString cell(int row, int column) {
    const QTableWidgetItem* item = Find<QTableWidget>(page(), "SocketTable")->item(row, column);
    return item != nullptr ? item->text() : QString();
  }

 private slots:
  void init() {
    const std::string error = startBench();
    QVERIFY2(error.empty(), error.c_str());
    QVERIFY(page().OpenBoardFile(kZ80Board));
  }

  void cleanup() { stopBench(); }

  void tableShowsEverySocketReady() {
    const auto* table = Find<QTableWidget>(page(), "SocketTable");
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(cell(1, 2), QStringLiteral("2764"));
    QCOMPARE(cell(2, 4), QStringLiteral("0x0000-0x07FF offset -0x4000"));
    for (int row = 0; row < 3; ++row) QCOMPARE(cell(row, 8), QStringLiteral("準備よし"));
    QVERIFY(Find<QPushButton>(page(), "LabelsButton")->isEnabled());
  }

  // Program and verify, then a changed chip found by the verify, then the chip read into a copy
  // of the board that names it.
  void socketButtonsProgramVerifyAndRead() {
    writer().fillChip(0xFF);
    QVERIFY(run(QStringLiteral("U4"), kProgram));
    QCOMPARE(page().ResultText(QStringLiteral("U4")), QStringLiteral("OK"));
    QCOMPARE(Crc32Text(writer().chip(), 0x07FF), cell(1, 6));
    QVERIFY2(window().StatusText().startsWith(QStringLiteral("U4: OK")),
             qPrintable(window().StatusText()));
    QVERIFY(dialogs().questions.isEmpty());

    QVERIFY(run(QStringLiteral("U4"), kVerify));
    QCOMPARE(page().ResultText(QStringLiteral("U4")), QStringLiteral("OK"));
    std::vector<std::uint8_t> changed = writer().chip();
    changed[0x10] = 0x00;
    writer().setChip(changed);
    QVERIFY(run(QStringLiteral("U4"), kVerify));
    QVERIFY2(page().ResultText(QStringLiteral("U4")).startsWith(QStringLiteral("NG 照合不一致")),
             qPrintable(page().ResultText(QStringLiteral("U4"))));

    const QString copy = m_bench->window.filePath(QStringLiteral("copy/z80.romset"));
    dialogs().saveNames = {copy};
    QVERIFY(run(QStringLiteral("U4"), kRead));
    QCOMPARE(page().ResultText(QStringLiteral("U4")), QStringLiteral("OK U4.bin"));
    const QByteArray dump =
        WindowFixture::readFile(m_bench->window.filePath(QStringLiteral("copy/U4.bin")));
    QCOMPARE(dump.size(), 0x2000);
    QCOMPARE(dump.at(0x10), '\0');
    const BoardFileResult read = ReadBoardFile(copy.toStdString());
    QVERIFY2(read.board.has_value(), read.error.c_str());
    QCOMPARE(read.board->sockets.size(), std::size_t{1});
    QCOMPARE(read.board->sockets[0].file, std::string("U4.bin"));
  }

  // A socket whose image is not right programs nothing: its reason on the page's status line.
  void socketWhoseImageIsNotReadyProgramsNothing() {
    const QString board = m_bench->window.filePath(QStringLiteral("bad.romset"));
    WindowFixture::writeFile(board,
                             "name = \"b\"\n[[socket]]\nlabel = \"U1\"\ntype = \"2764\"\n"
                             "file = \"absent.hex\"\n");
    QVERIFY(page().OpenBoardFile(board));
    QVERIFY(!page().SocketButtonClick(QStringLiteral("U1")));
    QVERIFY(writer().headers().empty());
    QCOMPARE(cell(0, 8), QStringLiteral("ファイルが見つかりません"));
  }

  void labelsAreSavedAsAPdf() {
    const QString labels = m_bench->window.filePath(QStringLiteral("labels.pdf"));
    dialogs().saveNames = {labels};
    Find<QPushButton>(page(), "LabelsButton")->click();
    QVERIFY(WindowFixture::readFile(labels).startsWith("%PDF-"));
    QVERIFY(dialogs().errors.isEmpty());
  }

  void boardFileThatCannotBeReadSaysWhere() {
    const QString board = m_bench->window.filePath(QStringLiteral("broken.romset"));
    WindowFixture::writeFile(board, "name = \"b\"\n[[socket]]\nlabel = \"U1\"\n");
    QVERIFY(!page().OpenBoardFile(board));
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY2(dialogs().errors.front().contains(QStringLiteral("broken.romset:2:")),
             qPrintable(dialogs().errors.front()));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::BoardPageTest)
#include "board_page_test.moc"
