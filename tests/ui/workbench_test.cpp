// The workbench additions to the window: the operation log page and the load summary.

#include <QDesktopServices>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QtTest>

#include "image/load_diagnostics.h"
#include "support/bitwise_crc32.h"
#include "ui/operation_log.h"
#include "ui/string_grid.h"
#include "ui/writer_page.h"
#include "writer_window_fixture.h"

namespace romwriter {

// Exercises the window's operation log, the load summary, the editor's shading and the resizing of
// the pages. Load calls Tmain::LoadImageFile, and LogTexts reads the entries back as plain
// strings. The operation tests use WriterWindowFixture, which pairs the window with a virtual
// writer, and press writer-page buttons through RunButton. The checks cover which entries each
// action appends and in what order. They also check that the view, the saved log and the log file
// beside the settings hold the same dated lines. Finally, turning pages, reading the chip or
// loading a file should change the buffer, the shading, the unsaved mark and the writer's sum only
// as expected.
constexpr int kWriterPage = 0;
constexpr int kEditorPage = 1;
constexpr int kLogPage = 2;

// Keeps only each entry's text, dropping its kind, so logs can be compared as string lists.
QStringList LogTexts(const Tmain& w) {
  QStringList texts;
  for (const OperationLog::Entry& entry : w.Log().Entries()) texts << entry.text;
  return texts;
}

// The diagnostics and the summary are thrown away here; the tests read them back from the log and
// the status line instead. The window's success flag is returned.
bool Load(Tmain& w) {
  LoadDiagnostics diagnostics;
  LoadSummary summary;
  return w.LoadImageFile(diagnostics, summary);
}

// Takes the URLs the desktop would open.
class UrlCatcher : public QObject {
  Q_OBJECT

 public:
  // The last URL passed to open; it stays empty until the desktop handler calls it.
  QUrl opened;

 public slots:
  // QDesktopServices::setUrlHandler calls this slot by the name "open", so the name has to stay as
  // it is.
  void open(const QUrl& url) { opened = url; }
};

class WorkbenchTest : public QObject {
  Q_OBJECT

 private slots:
  void loadLogsEveryDiagnosticThenItsSummary() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    const QString hex = fixture.filePath(QStringLiteral("gaps.hex"));
    WindowFixture::writeFile(
        hex, "junk line one\r\n:0100100012DD\r\njunk line two\r\n:0100200034AB\r\n:00000001FF\r\n");
    Find<QLineEdit>(w, "Edit1")->setText(hex);
    QVERIFY(Load(w));

    const QString summary =
        QStringLiteral("インテルＨＥＸ: 2バイト 0x0010～0x0020 範囲外 0 異常行 2");
    // Each skipped line is logged in file order, numbered from 1, before the summary entry.
    QCOMPARE(LogTexts(w), (QStringList{QStringLiteral("スキップ行:1<junk line one>"),
                                       QStringLiteral("スキップ行:3<junk line two>"), summary}));
    QCOMPARE(w.StatusText(), summary);
    const QString logText = Find<QPlainTextEdit>(w, "LogView")->toPlainText();
    // In the view, each entry carries its time and a kind label and ends with a newline. Only the
    // last one, the summary, has no trailing newline.
    QVERIFY2(logText.endsWith(summary), qPrintable(logText));
    QVERIFY(logText.contains(QStringLiteral(" 状態 スキップ行:1<junk line one>\n")));
  }

  void gridShadesTheAddressesTheFileLeftOut() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    const QString hex = fixture.filePath(QStringLiteral("gaps.hex"));
    // The second record gives 0xFF at 0x20, an erased value that still counts as given by the
    // file.
    WindowFixture::writeFile(hex, ":0100100012DD\r\n:01002000FFE0\r\n:00000001FF\r\n");
    Find<QLineEdit>(w, "Edit1")->setText(hex);
    // Before any load, no cell is shaded.
    QVERIFY(!Find<EditorPage>(w, "TabSheet3")->IsShaded(1, 1));  // nothing loaded yet
    QVERIFY(Load(w));
    const EditorPage& editor = *Find<EditorPage>(w, "TabSheet3");
    // Cells are (column, row): columns 1 to 16 are the bytes of a row, and row 1 starts at 0x0000.
    // So (2,2) is 0x0011 and (16,2048) is 0x7FFF, the last cell.
    QVERIFY(editor.IsShaded(1, 1));
    QVERIFY(!editor.IsShaded(1, 2));  // 0x0010
    QVERIFY(editor.IsShaded(2, 2));
    QVERIFY(!editor.IsShaded(1, 3));  // 0x0020, an erased byte the file gave
    QVERIFY(editor.IsShaded(16, 2048));
  }

  void logPageBetweenThePagesLeavesTheBufferAlone() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    // Written straight into the buffer, without going through the grid.
    w.ImageBuf()[0] = 0x42;  // as a chip read leaves it: the grid has not seen it yet
    pages->setCurrentIndex(kLogPage);
    // Leaving the log page for the writer page must not push the grid's stale cells back into the
    // buffer.
    pages->setCurrentIndex(kWriterPage);
    QCOMPARE(w.ImageBuf()[0], 0x42);
    pages->setCurrentIndex(kEditorPage);
    // Showing the editor page refreshes the grid from the buffer.
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(1, 1), QStringLiteral("42"));
  }

  void logSavesAsUtf8Text() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    // An empty file name makes the load fail, which logs a status entry whose text is known.
    Find<QLineEdit>(w, "Edit1")->clear();
    QVERIFY(!Load(w));
    const QString saved = fixture.filePath(QStringLiteral("log.txt"));
    fixture.dialogs.saveNames = {saved};
    Find<QPushButton>(w, "LogSaveButton")->click();
    const QByteArray text = WindowFixture::readFile(saved);
    // The saved file matches the log's text byte for byte as UTF-8.
    QCOMPARE(text, w.Log().Text().toUtf8());
    QVERIFY(QString::fromUtf8(text).endsWith(
        QStringLiteral(" 状態 ファイル名が指定されていません。\n")));
  }

  // A line longer than the view (a ROM's match, a long path), logged while another page is
  // shown, leaves the starts of the lines, their times, in sight once the log is shown.
  void logShowsTheStartOfALongLine() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    const auto* view = Find<QPlainTextEdit>(w, "LogView");
    // A 400-character name makes the logged line wider than the view, and the load fails on the
    // missing file.
    Find<QLineEdit>(w, "Edit1")->setText(fixture.filePath(QString(400, u'x') + ".hex"));
    QVERIFY(!Load(w));
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kLogPage);
    // Waits for the layout of the shown page to give the view a horizontal scroll range.
    QTRY_VERIFY(view->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(view->horizontalScrollBar()->value(), 0);
    // The view is scrolled fully left and down to the last line.
    QCOMPARE(view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
  }

  // The window opens no smaller than the form; grown, the editor shows more rows and the writer
  // page's file name, buttons and status line take the width.
  void grownWindowShowsMoreRowsAndWidensTheWriterPage() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    QVERIFY(w.width() >= Tmain::kClientWidth && w.height() >= Tmain::kClientHeight);
    const QSize first = w.size();
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    const int button1Width = Find<QPushButton>(w, "Button1")->width();
    const int fileNameWidth = Find<QLineEdit>(w, "Edit1")->width();
    pages->setCurrentIndex(kEditorPage);
    const EditorPage& editor = *Find<EditorPage>(w, "TabSheet3");
    const int firstRows = editor.VisibleRows();
    auto* grid = Find<StringGrid>(w, "StringGrid1");
    // The address column is 23 pixels wide at the opening size.
    QCOMPARE(grid->columnWidth(0), 23);

    w.resize(1200, 900);
    // The page control keeps 16 pixels of the window's width as its margin.
    QTRY_COMPARE(pages->width(), 1200 - 16);
    QTRY_VERIFY2(editor.VisibleRows() >= firstRows + 20,
                 qPrintable(QString::number(editor.VisibleRows())));
    QVERIFY(grid->columnWidth(0) > 23);
    // Column 16, the last byte column, takes part of the spare width.
    QVERIFY(grid->columnWidth(16) >= 170);
    const QRect save = Find<QPushButton>(w, "Button3")->geometry();
    // Button3 sits between the grid's bottom edge and the editor page's bottom.
    QVERIFY(save.bottom() < editor.height() && save.top() > grid->geometry().bottom());
    pages->setCurrentIndex(kWriterPage);
    const QWidget* page = Find<QWidget>(w, "TabSheet1");
    // The status bar stretches to the writer page's width.
    QTRY_COMPARE(Find<QWidget>(w, "StatusBar1")->width(), page->width());
    QVERIFY(Find<QPushButton>(w, "Button1")->width() > button1Width + 200);
    QVERIFY(Find<QLineEdit>(w, "Edit1")->width() > fileNameWidth + 400);

    // Smaller than the form, for a small screen: the pages scroll.
    w.resize(1, 1);
    // A resize below the minimum is clamped to minimumSize, which is itself under the opening
    // size, so the pages must scroll.
    QCOMPARE(w.size(), w.minimumSize());
    QVERIFY(w.width() < first.width() && w.height() < first.height());
  }

  void operationLogsItsStatusTextsAndBoxes() {
    WriterWindowFixture bench;
    const std::string error = bench.open();
    QVERIFY2(error.empty(), error.c_str());
    WindowFixture& fixture = bench.window;
    Tmain& w = fixture.window();
    // The blank check runs against the virtual writer's erased chip.
    QVERIFY(RunButton(w, "Button12"));
    QCOMPARE(w.StatusText(), QStringLiteral("ＲＯＭは消去済みです"));
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    // Before the entry that ends the operation.
    QCOMPARE(LogTexts(w).mid(LogTexts(w).size() - 3, 2),
             (QStringList{w.StatusText(), fixture.dialogs.messages.front()}));
    // Cleared so the next check sees only the box from ShowMessage.
    fixture.dialogs.messages.clear();

    w.ShowMessage("通信回線が開けません。");
    // The question and the scripted answer are both logged, the answer as the yes word.
    QVERIFY(w.AskYesNo("続けますか", DefaultAnswer::Yes));
    QCOMPARE(LogTexts(w).mid(LogTexts(w).size() - 3),
             (QStringList{QStringLiteral("通信回線が開けません。"), QStringLiteral("続けますか"),
                          QStringLiteral("はい")}));
    // Only the message box counts as a message; the question is recorded apart from it.
    QCOMPARE(fixture.dialogs.messages, QStringList{QStringLiteral("通信回線が開けません。")});
  }

  void closingLogsTheQuestionAboutEditsAndItsAnswer_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("answer");
    // The answer column is the word logged for each choice.
    QTest::newRow("discard") << int(UnsavedEditsChoice::Discard) << QStringLiteral("破棄");
    QTest::newRow("cancel") << int(UnsavedEditsChoice::Cancel) << QStringLiteral("キャンセル");
  }
  void closingLogsTheQuestionAboutEditsAndItsAnswer() {
    QFETCH(int, choice);
    QFETCH(QString, answer);
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 1);
    // Typing one digit leaves an unsaved edit, so closing has to ask.
    TypeKeys("5");
    fixture.dialogs.unsavedEditsAnswers = {UnsavedEditsChoice(choice)};
    // Discard lets the close go ahead; Cancel keeps the window open.
    QCOMPARE(w.FormClose(), UnsavedEditsChoice(choice) == UnsavedEditsChoice::Discard);
    QCOMPARE(fixture.dialogs.questions.size(), 1);
    // The question and its answer are the last two entries.
    QCOMPARE(LogTexts(w).mid(LogTexts(w).size() - 2),
             (QStringList{fixture.dialogs.questions.front(), answer}));
  }

  // A chip read over 0x00-0x0F of a window that had loaded a file with gaps.
  void chipReadCountsAsUnsavedAndEndsTheShading() {
    WriterWindowFixture bench;
    const std::string error = bench.open();
    QVERIFY2(error.empty(), error.c_str());
    WindowFixture& fixture = bench.window;
    Tmain& w = fixture.window();
    const QString hex = fixture.filePath(QStringLiteral("gaps.hex"));
    // Only 0x10 is given, so every other address stays shaded.
    WindowFixture::writeFile(hex, ":0100100012DD\r\n:00000001FF\r\n");
    Find<QLineEdit>(w, "Edit1")->setText(hex);
    QVERIFY(Load(w));
    const EditorPage& editor = *Find<EditorPage>(w, "TabSheet3");
    QVERIFY(editor.IsShaded(1, 1));
    // A leading star in the title marks unsaved data; a freshly loaded file does not count as
    // unsaved.
    QVERIFY(!w.windowTitle().startsWith(u'*'));
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x0F);
    // Reads the range 0x00 to 0x0F from the erased virtual chip into the buffer.
    QVERIFY(RunButton(w, "Button8"));
    QCOMPARE(w.StatusText(), QStringLiteral("ROMは空です（全バイト 0xFF）。"));

    // The bytes read lose their shading and count as edited, covering row 1, columns 1 to 16.
    QVERIFY(!editor.IsShaded(1, 1));
    QVERIFY(editor.IsEdited(1, 1));
    QVERIFY(editor.IsEdited(16, 1));
    QVERIFY(!editor.IsEdited(1, 2));  // not read
    QVERIFY(w.windowTitle().startsWith(u'*'));
    fixture.dialogs.unsavedEditsAnswers = {UnsavedEditsChoice::Cancel};
    // Closing asks about the unsaved bytes read, and Cancel keeps the window open.
    QVERIFY(!w.FormClose());
    QCOMPARE(fixture.dialogs.questions.size(), 1);
  }

  // The writer's sum beside the status line, after a chip read over 0x00-0x0F, stays only
  // while it still tells of the port, the chip, the range and the buffer.
  void writerSumGoesWhenItNoLongerTells_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("stays");
    // Only the page turn keeps the sum; each other change touches the port, the chip type, the
    // range or the buffer.
    QTest::newRow("a page turned") << "pages" << true;
    QTest::newRow("the port") << "port" << false;
    QTest::newRow("the ROM type") << "type" << false;
    QTest::newRow("the range") << "range" << false;
    QTest::newRow("a byte typed") << "edit" << false;
    QTest::newRow("a file loaded") << "load" << false;
  }
  void writerSumGoesWhenItNoLongerTells() {
    QFETCH(QString, change);
    WriterWindowFixture bench;
    const std::string error = bench.open();
    QVERIFY2(error.empty(), error.c_str());
    WindowFixture& fixture = bench.window;
    Tmain& w = fixture.window();
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x0F);
    QVERIFY(RunButton(w, "Button8"));
    const WriterPage& page = *Find<WriterPage>(w, "TabSheet1");
    QVERIFY(page.WriterChecksumText().startsWith(QStringLiteral("ライター側 ")));

    auto* pages = Find<QTabWidget>(w, "PageControl1");
    if (change == QStringLiteral("pages")) {
      pages->setCurrentIndex(kEditorPage);
      pages->setCurrentIndex(kWriterPage);
    } else if (change == QStringLiteral("port")) {
      // Only the edit text changes; no list item is picked.
      Find<QComboBox>(w, "ComboBox1")->setEditText(QStringLiteral("COM2"));
    } else if (change == QStringLiteral("type")) {
      Find<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("27128"));
    } else if (change == QStringLiteral("range")) {
      // The range end moves from 0x0F to 0x0E.
      Find<SpinEdit>(w, "SpinEdit2")->setValue(0x0E);
    } else if (change == QStringLiteral("edit")) {
      pages->setCurrentIndex(kEditorPage);
      Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 1);
      TypeKeys("5");
    } else {
      const QString raw = fixture.filePath(QStringLiteral("image.bin"));
      WindowFixture::writeFile(raw, QByteArray(16, '\x11'));
      Find<QLineEdit>(w, "Edit1")->setText(raw);
      QVERIFY(Load(w));  // the question about the bytes read is answered Yes
    }
    // The sum's presence is compared with the row's stays column.
    QTEST(!page.WriterChecksumText().isEmpty(), "stays");
  }

  // Each operation's entries begin with what it ran on and end with the writer's sum and
  // the result; a read or a check names no file, though one is named on the page.
  void operationsAreFramedInTheLog_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("writerThere");
    QTest::addColumn<QString>("end");
    QTest::newRow("blank check") << "Button12" << true
                                 << "終了  ライター側チェックサム なし  結果 完了";
    // A read of 16 erased bytes sums to 16 × 0xFF = 4080, which is 0x0FF0.
    QTest::newRow("chip read") << "Button8" << true
                               << "終了  ライター側チェックサム sum16=0x0FF0  結果 完了";
    QTest::newRow("no port") << "Button12" << false
                             << "終了  ライター側チェックサム なし  結果 ポートを開けません";
  }
  void operationsAreFramedInTheLog() {
    QFETCH(QString, button);
    QFETCH(bool, writerThere);
    WriterWindowFixture bench;
    const std::string error = bench.open();
    QVERIFY2(error.empty(), error.c_str());
    WindowFixture& fixture = bench.window;
    Tmain& w = fixture.window();
    const QString file = fixture.filePath(QStringLiteral("check.bin"));
    WindowFixture::writeFile(file, "123456789");
    Find<QLineEdit>(w, "Edit1")->setText(file);
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x0F);
    // By default the port is the virtual writer's pseudo-terminal.
    QString port = QString::fromStdString(bench.writer->slavePath());
    if (!writerThere) {
      // A path that does not exist in the fixture's directory, so opening the port fails.
      port = fixture.filePath(QStringLiteral("no-such-port"));
      Find<QComboBox>(w, "ComboBox1")->setEditText(port);
    }
    // The first entry the operation appends lands at this index.
    const std::size_t before = w.Log().Entries().size();
    QVERIFY(RunButton(w, button.toLatin1().constData()));

    const std::vector<OperationLog::Entry>& entries = w.Log().Entries();
    QVERIFY(entries.size() >= before + 2);
    const OperationLog::Entry& start = entries[before];
    QCOMPARE(start.kind, OperationLog::Kind::Operation);
    const QString caption = Find<QPushButton>(w, button.toLatin1().constData())->text();
    // Anchored at both ends, so nothing such as a file name can follow the range. The escape makes
    // the port path's characters match literally.
    const QRegularExpression startText(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 開始 ") +
        QRegularExpression::escape(caption + QStringLiteral("  ポート ") + port +
                                   QStringLiteral("  ROMタイプ 2764  範囲 0x0000～0x000F")) +
        u'$');
    QVERIFY2(startText.match(start.text).hasMatch(), qPrintable(start.text));
    QCOMPARE(entries.back().kind, OperationLog::Kind::Operation);
    QTEST(entries.back().text, "end");
  }

  // The log credits what an operation really used: the image file "123456789" (whose CRC-32
  // is well known) and the bytes it sent for an upload; after a chip read, the chip's bytes in
  // the buffer and their CRC-32 for programming from the buffer, not the file named on the page.
  void logCreditsWhatTheOperationUsed() {
    WriterWindowFixture bench;
    const std::string error = bench.open();
    QVERIFY2(error.empty(), error.c_str());
    WindowFixture& fixture = bench.window;
    Tmain& w = fixture.window();
    const QString file = fixture.filePath(QStringLiteral("check.bin"));
    WindowFixture::writeFile(file, "123456789");
    Find<QLineEdit>(w, "Edit1")->setText(file);
    // The range 0x00 to 0x08 is nine bytes, the file's whole length, so the range's CRC equals the
    // file's.
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x08);
    // Returns the texts of the entries from index before to the end.
    const auto logSince = [&](std::size_t before) {
      QStringList texts;
      const std::vector<OperationLog::Entry>& entries = w.Log().Entries();
      for (std::size_t i = before; i < entries.size(); ++i) texts << entries[i].text;
      return texts;
    };

    std::size_t before = w.Log().Entries().size();
    // Button7 uploads the file to the writer.
    QVERIFY(RunButton(w, "Button7"));
    QStringList logged = logSince(before);
    QVERIFY2(
        logged[0].endsWith(QStringLiteral("  ファイル %1  ファイルのCRC-32 0xCBF43926").arg(file)),
        qPrintable(logged[0]));
    QVERIFY2(logged.contains(QStringLiteral("送るデータ バッファ（「%1」から読込） 範囲 "
                                            "0x0000～0x0008 CRC-32 0xCBF43926")
                                 .arg(file)),
             qPrintable(logged.join(u'\n')));

    // The chip holds other bytes; read into the buffer, they are what programming sends.
    std::vector<std::uint8_t> chip(0x2000, 0xFF);
    const QByteArray digits("987654321");
    std::copy(digits.begin(), digits.end(), chip.begin());
    bench.writer->setChip(chip);
    QVERIFY(RunButton(w, "Button8"));
    // Erased again after the read, so programming finds a blank chip.
    bench.writer->fillChip(0xFF);
    before = w.Log().Entries().size();
    // Button2 programs the chip from the buffer.
    QVERIFY(RunButton(w, "Button2"));
    logged = logSince(before);
    // The test's own CRC-32 over the nine digits, written as 0x and eight upper-case hex digits
    // padded with zeros.
    const QString chipCrc = QStringLiteral("0x%1").arg(
        QString::number(testing::BitwiseCrc32(chip.data(), 9), 16).toUpper(), 8, QChar(u'0'));
    QVERIFY2(logged[0].endsWith(QStringLiteral("  データ バッファ（ROMから読み出し）  CRC-32 ") +
                                chipCrc),
             qPrintable(logged[0]));
    // The file still named in Edit1 is not credited.
    QVERIFY(!logged[0].contains(file));
  }

  void declinedQuestionsAreLoggedAsStopped() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 1);
    TypeKeys("5");
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kWriterPage);
    // No is given to the question about the unsaved edit, which comes before the read.
    fixture.dialogs.answers = {false};
    QVERIFY(RunButton(w, "Button8"));
    QCOMPARE(w.Log().Entries().back().text, QStringLiteral("中止しました"));
  }

  // The log file beside the settings file keeps every entry, dated, across runs.
  void logIsKeptInAFileBesideTheSettings() {
    WindowFixture fixture;
    {
      Tmain& w = fixture.open();
      // The log file sits in the fixture's directory, next to the settings file.
      QCOMPARE(w.LogFilePath(), fixture.filePath(QStringLiteral("romwriter.log")));
      Find<QLineEdit>(w, "Edit1")->clear();
      // The failed load writes the first line of the file.
      QVERIFY(!Load(w));
    }
    Tmain& w = fixture.open();
    w.ShowStatus("二回目");
    const QStringList lines = QString::fromUtf8(WindowFixture::readFile(w.LogFilePath()))
                                  .split(u'\n', Qt::SkipEmptyParts);
    // One line from each run; opening the window adds no line of its own.
    QCOMPARE(lines.size(), 2);
    const QRegularExpression dated(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d 状態 "));
    QVERIFY2(dated.match(lines[0]).hasMatch(), qPrintable(lines[0]));
    QVERIFY(lines[0].endsWith(QStringLiteral(" 状態 ファイル名が指定されていません。")));
    QVERIFY(lines[1].endsWith(QStringLiteral(" 状態 二回目")));

    UrlCatcher catcher;
    // Sends file URLs to the catcher instead of the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    Find<QPushButton>(w, "LogOpenFileButton")->click();
    // Removed right after the click, so the handler does not outlive the catcher.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // The button asks the desktop to open the log file's local URL.
    QCOMPARE(catcher.opened, QUrl::fromLocalFile(w.LogFilePath()));
    QVERIFY(fixture.dialogs.errors.isEmpty());
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::WorkbenchTest)
#include "workbench_test.moc"
