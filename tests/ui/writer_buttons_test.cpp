// The writer page's buttons run against the virtual writer on a pseudo-terminal.

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <vector>

#include "ui/dialogs.h"
#include "ui/spin_edit.h"
#include "ui/string_grid.h"
#include "virtualwriter/virtual_writer.h"
#include "virtualwriter/writer_faults.h"
#include "writer_window_fixture.h"

namespace romwriter {

constexpr int kEditorPage = 1;
constexpr int kWriterPage = 0;
constexpr std::size_t k2764Size = 0x2000;

class WriterButtonsTest : public QObject, protected WriterWindowTestBase {
  Q_OBJECT

 private slots:
  void init() {
    const std::string error = startBench();
    QVERIFY2(error.empty(), error.c_str());
  }

  void cleanup() { stopBench(); }

  void programsTheChipFromTheBufferAsEdited() {
    Tmain& w = window();
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 1);
    TypeKeys("1234");
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kWriterPage);

    bool pageEnabledDuringRun = true;
    QTimer::singleShot(
        0, &w, [&] { pageEnabledDuringRun = Find<QTabWidget>(w, "PageControl1")->isEnabled(); });
    QVERIFY(RunButton(w, "Button2"));

    QCOMPARE(w.StatusText(), QStringLiteral("ROM書き込み完了"));
    QVERIFY(dialogs().messages.isEmpty());
    QVERIFY(dialogs().questions.isEmpty());
    QVERIFY2(!pageEnabledDuringRun, "the page control is disabled while the writer works");
    QVERIFY(Find<QTabWidget>(w, "PageControl1")->isEnabled());
    QVERIFY(!Find<QProgressBar>(w, "ProgressBar1")->isVisible());
    const std::vector<std::uint8_t> chip = writer().chip();
    QCOMPARE(chip[0], 0x12);
    QCOMPARE(chip[1], 0x34);
    QCOMPARE(chip[2], 0xFF);
    const std::vector<HeaderFields> headers = writer().headers();
    QVERIFY(!headers.empty());
    QCOMPARE(headers.front(), (HeaderFields{0x18, 0, 0x2000}));  // the blank check comes first
  }

  // From the writer's memory, since programming from the buffer reads the chip for the
  // overprogram check first and asks that check's question instead.
  void notBlankChipAsksAndNoStopsTheRun() {
    Tmain& w = window();
    writer().fillChip(0x00);
    dialogs().answers = {false};
    QVERIFY(RunButton(w, "Button6"));
    QCOMPARE(dialogs().questions,
             QStringList{QStringLiteral("ＲＯＭが未消去状態ですが、強行しますか？")});
    QCOMPARE(dialogs().questionDefaults, std::vector{DefaultAnswer::No});
    QCOMPARE(writer().headers().size(), std::size_t{1});
    QCOMPARE(writer().chip()[0], 0x00);
  }

  // Once the window knows what the writer's memory holds, programming from it names it: an
  // upload's file (Yes the default), or the chip a verify read (No the default).
  void programmingFromWriterMemoryNamesWhatItHolds() {
    Tmain& w = window();
    const QString file = m_bench->window.filePath(QStringLiteral("image.hex"));
    WindowFixture::writeFile(file, ":0100000012ED\n:00000001FF\n");
    Find<QLineEdit>(w, "Edit1")->setText(file);
    QVERIFY(RunButton(w, "Button7"));
    QCOMPARE(w.StatusText(), QStringLiteral("転送完了"));
    dialogs().answers = {true};
    QVERIFY(RunButton(w, "Button6"));
    QCOMPARE(dialogs().questions,
             QStringList{QStringLiteral("ライター内のデータは「") + file +
                         QStringLiteral("」のデータです。\nROMに書き込みますか？")});
    QCOMPARE(dialogs().questionDefaults, std::vector{DefaultAnswer::Yes});
    QCOMPARE(writer().chip()[0], 0x12);

    QVERIFY(RunButton(w, "Button13"));
    const std::size_t headers = writer().headers().size();
    dialogs().answers = {false};
    QVERIFY(RunButton(w, "Button6"));
    QCOMPARE(
        dialogs().questions.last(),
        QStringLiteral("ライター内のデータはROMから読み出したデータです。\nROMに書き込みますか？"));
    QCOMPARE(dialogs().questionDefaults.back(), DefaultAnswer::No);
    QCOMPARE(w.StatusText(), QStringLiteral("中止しました"));
    QCOMPARE(writer().headers().size(), headers);
  }

  // A writer that cannot be reached says nothing about the chip: no not-erased report, and no
  // question whether to program it all the same.
  void linkFailuresAreNotReportedAsChipState() {
    Tmain& w = window();
    Find<QComboBox>(w, "ComboBox1")->setEditText(QStringLiteral("/dev/romwriter-test-no-port"));
    for (const char* button : {"Button12", "Button2", "Button6"}) {
      dialogs().messages.clear();
      QVERIFY(RunButton(w, button));
      QCOMPARE(w.StatusText(), QStringLiteral("通信回線が開けません"));
      QCOMPARE(dialogs().messages.size(), 1);
      QVERIFY(dialogs().messages[0].startsWith(QStringLiteral("通信回線が開けません。")));
    }
    QVERIFY(dialogs().questions.isEmpty());
  }

  // The file's bad lines are shown in a box that asks, No by default, before anything is sent.
  void fileWithBadLinesAsksBeforeItIsSent() {
    Tmain& w = window();
    QByteArray text = ":0100000012ED\n";
    for (int line = 2; line <= 13; ++line) text += "no record " + QByteArray::number(line) + "\n";
    text += ":00000001FF\n";
    const QString file = m_bench->window.filePath(QStringLiteral("bad.hex"));
    WindowFixture::writeFile(file, text);
    Find<QLineEdit>(w, "Edit1")->setText(file);
    dialogs().answers = {false};
    QVERIFY(RunButton(w, "Button1"));
    QCOMPARE(dialogs().questions.size(), 1);
    const QString question = dialogs().questions[0];
    QVERIFY2(question.startsWith(QStringLiteral("ファイルの 12 行が正しく読み込めませんでした。")),
             qPrintable(question));
    QVERIFY(question.contains(QStringLiteral("スキップ行:11<no record 11>\n…\n")));
    QVERIFY(!question.contains(QStringLiteral("no record 12")));
    QVERIFY(question.endsWith(QStringLiteral("このまま転送しますか？")));
    QCOMPARE(dialogs().questionDefaults, std::vector{DefaultAnswer::No});
    QVERIFY(writer().headers().empty());

    dialogs().answers = {false};
    QVERIFY(RunButton(w, "Button7"));
    QCOMPARE(dialogs().questions.size(), 2);
    QVERIFY(writer().headers().empty());
  }

  // A record that gives an address another value asks as a bad line does; Yes sends the
  // later value, as srec_cat -multiple places it.
  void addressGivenTwoValuesAsksAndYesSendsTheLaterValue() {
    Tmain& w = window();
    const QString file = m_bench->window.filePath(QStringLiteral("twice.hex"));
    WindowFixture::writeFile(file, ":020000001133BA\n:0100010022DC\n:00000001FF\n");
    Find<QLineEdit>(w, "Edit1")->setText(file);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(1);
    dialogs().answers = {true};
    QVERIFY(RunButton(w, "Button7"));
    QCOMPARE(dialogs().questions.size(), 1);
    QVERIFY2(dialogs().questions[0].contains(QStringLiteral("アドレス重複行:2<0x0001>")),
             qPrintable(dialogs().questions[0]));
    QCOMPARE(writer().memory()[0], 0x11);
    QCOMPARE(writer().memory()[1], 0x22);
  }

  void invertedRangeIsRefusedBeforeThePortOpens() {
    Tmain& w = window();
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0x100);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0xFF);
    w.ImageBuf().fill(0x5A);
    QVERIFY(RunButton(w, "Button8"));
    QCOMPARE(w.StatusText(), QStringLiteral("アドレス範囲エラー"));
    QCOMPARE(dialogs().messages,
             QStringList{QStringLiteral("先頭アドレスが終了アドレスを超えています。")});
    QVERIFY(writer().headers().empty());
    QCOMPARE(w.ImageBuf()[0], 0x5A);
  }

  void downloadFillsTheBufferAndTheEditorShowsIt() {
    Tmain& w = window();
    std::vector<std::uint8_t> image(k2764Size);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    writer().setChip(image);

    QVERIFY(RunButton(w, "Button8"));

    // The read ends with what the chip holds.
    QCOMPARE(w.StatusText(),
             QStringLiteral("ROMにはデータがあります（8192 バイト中 0xFF 以外 8160 バイト）。"));
    QVERIFY(dialogs().messages.isEmpty());
    QCOMPARE(w.ImageBuf()[0x1FFF], image[0x1FFF]);
    QCOMPARE(w.ImageBuf()[0x2000], 0x00);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(2, 1),
             QStringLiteral("FF"));  // not refreshed yet
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(2, 1), QStringLiteral("07"));
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(16, 512),
             QStringLiteral("%1").arg(image[0x1FFF], 2, 16, QChar(u'0')).toUpper());
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(1, 513), QStringLiteral("00"));
  }

  void uploadLoadsTheFileAndSendsIt() {
    Tmain& w = window();
    const QString file = m_bench->window.filePath(QStringLiteral("image.bin"));
    WindowFixture::writeFile(file, QByteArray(0x2000, '\x5A'));
    Find<QLineEdit>(w, "Edit1")->setText(file);
    QVERIFY(RunButton(w, "Button7"));
    QCOMPARE(w.StatusText(), QStringLiteral("転送完了"));
    QCOMPARE(writer().memory()[0x1FFF], 0x5A);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(1, 1), QStringLiteral("5A"));
  }

  void uploadOfAMissingFileShowsTheErrorAndTouchesNoPort() {
    Tmain& w = window();
    const QString absent = m_bench->window.filePath(QStringLiteral("absent.bin"));
    Find<QLineEdit>(w, "Edit1")->setText(absent);
    QVERIFY(RunButton(w, "Button7"));
    QCOMPARE(dialogs().errors, QStringList{absent + QStringLiteral("\nファイルが見つかりません.")});
    QVERIFY(writer().headers().empty());
  }

  void blankCheckReportsBothAnswers() {
    Tmain& w = window();
    QVERIFY(RunButton(w, "Button12"));
    QCOMPARE(w.StatusText(), QStringLiteral("ＲＯＭは消去済みです"));
    QCOMPARE(dialogs().messages, QStringList{QStringLiteral("このROMは消去されています。")});
    QCOMPARE(dialogs().beeps, 1);
    QCOMPARE(dialogs().lastTitle, QStringLiteral("romwriter"));

    writer().setChip(std::vector<std::uint8_t>{0x00});
    QVERIFY(RunButton(w, "Button12"));
    QCOMPARE(w.StatusText(), QStringLiteral("ＲＯＭは未消去状態です"));
    QCOMPARE(dialogs().messages.last(), QStringLiteral("このROMは消去されていません。"));
  }

  void readIntoTheWriterThenCompare() {
    Tmain& w = window();
    writer().fillChip(0x42);
    QVERIFY(RunButton(w, "Button9"));
    QCOMPARE(w.StatusText(), QStringLiteral("読み取り完了"));
    QVERIFY(RunButton(w, "Button11"));
    QCOMPARE(w.StatusText(), QStringLiteral("内容一致"));
    QCOMPARE(dialogs().messages,
             (QStringList{QStringLiteral("ROMの内容をライター内に読み出しました。"),
                          QStringLiteral("ROMの内容とライターのデータは一致しています。")}));
  }

  // Closing asks first; the operation runs to its end with the window, its progress and its
  // final status in sight, and the window closes then if the user said so.
  void closingDuringARunWaitsForItsEnd_data() {
    QTest::addColumn<bool>("answer");
    QTest::newRow("close after the run") << true;
    QTest::newRow("keep the window") << false;
  }

  void closingDuringARunWaitsForItsEnd() {
    QFETCH(bool, answer);
    Tmain& w = window();
    dialogs().answers = {answer};
    // The bytes read are saved in no file: closing asks about them, and is told to drop them.
    dialogs().unsavedEditsAnswers = {UnsavedEditsChoice::Discard};
    bool closedDuringRun = true;
    bool visibleDuringRun = false;
    bool progressDuringRun = false;
    // The close comes once the transfer shows its progress.
    QTimer closer;
    connect(&closer, &QTimer::timeout, &w, [&] {
      if (!Find<QProgressBar>(w, "ProgressBar1")->isVisible()) return;
      closer.stop();
      closedDuringRun = w.close();
      visibleDuringRun = w.isVisible();
      progressDuringRun = Find<QProgressBar>(w, "ProgressBar1")->isVisible();
    });
    closer.start(1);
    QVERIFY(RunButton(w, "Button8"));
    QVERIFY(!closedDuringRun);
    QVERIFY(visibleDuringRun);
    QVERIFY(progressDuringRun);
    QCOMPARE(dialogs().questions.size(), 1);
    QVERIFY(dialogs().questions.front().contains(QStringLiteral("操作は終わりまで続けます")));
    QCOMPARE(w.StatusText(), QStringLiteral("ROMは空です（全バイト 0xFF）。"));
    QTRY_COMPARE(!w.isVisible(), answer);
    QCOMPARE(QFile::exists(m_bench->window.settingsPath()), answer);
    QCOMPARE(dialogs().questions.size(), answer ? 2 : 1);
  }

  // A modal box holds the window's thread, here for as long as the writer takes to serve the
  // whole read: the operation's own thread reads on regardless, and the window shows the end
  // once the box has gone.
  void transferGoesOnWhileAModalBoxIsOpen() {
    Tmain& w = window();
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x3FF);
    writer().fillChip(0x42);
    bool servedWhileOpen = false;
    // The box opens as the run starts, and its own timer then holds the thread.
    QTimer::singleShot(0, &w, [&] {
      QVERIFY(w.OperationRunning());
      QMessageBox box(QMessageBox::Information, QStringLiteral("romwriter"), QStringLiteral("?"),
                      QMessageBox::Ok, &w);
      QTimer::singleShot(0, &box, [&] {
        servedWhileOpen = writer().waitForCompletedCommands(2, std::chrono::seconds(10));
        box.accept();
      });
      box.exec();
    });
    QVERIFY(RunButton(w, "Button8"));
    QVERIFY(servedWhileOpen);
    QCOMPARE(w.StatusText(),
             QStringLiteral("全バイトが 0x42 です: ROMが差さっていないか、向きが逆か、"
                            "壊れているかもしれません。"));
    QCOMPARE(w.ImageBuf()[0x3FF], 0x42);
  }

  // The waits for the writer's replies let the window repaint and its timers run, with the
  // status line reporting what is awaited.
  void windowStaysLiveWhileItWaitsForAReply() {
    Tmain& w = window();
    WriterFaults faults;
    faults.replyDelay = std::chrono::milliseconds(400);
    writer().setFaults(faults);
    QStringList statusDuringWait;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, &w, [&] { statusDuringWait << w.StatusText(); });
    ticker.start(50);
    QVERIFY(RunButton(w, "Button12"));
    ticker.stop();
    QVERIFY2(statusDuringWait.contains(QStringLiteral("応答待ち")),
             qPrintable(statusDuringWait.join(u',')));
    QCOMPARE(w.StatusText(), QStringLiteral("ＲＯＭは消去済みです"));
  }

  // The page is disabled during an operation, but the status line and the progress bars that
  // report on it keep their colours.
  void statusLineStaysReadableWhileThePageIsDisabled() {
    Tmain& w = window();
    w.ShowStatus("データ受信中");
    w.SetUpProgress(ProgressBarId::Transfer, 100);
    w.SetProgress(ProgressBarId::Transfer, 40);
    QWidget* status = Find<QWidget>(w, "StatusBar1");
    QWidget* progress = Find<QProgressBar>(w, "ProgressBar1");
    const QImage statusEnabled = status->grab().toImage();
    const QImage progressEnabled = progress->grab().toImage();
    w.SetPageControlEnabled(false);
    QCOMPARE(status->grab().toImage(), statusEnabled);
    QCOMPARE(progress->grab().toImage(), progressEnabled);
    w.SetPageControlEnabled(true);
  }

  void answeringNoShowsTheOperationStopped() {
    Tmain& w = window();
    writer().fillChip(0x00);
    dialogs().answers = {false};
    QVERIFY(RunButton(w, "Button2"));
    QCOMPARE(dialogs().questions.size(), 1);
    QCOMPARE(w.StatusText(), QStringLiteral("中止しました"));
  }

  // Edits not yet saved are not lost to a read of the chip or a reload of the file without a
  // Yes; after a read the buffer holds the chip and the edits are gone, though the bytes read
  // from the chip are saved nowhere either.
  void editsAreAskedAboutBeforeTheBufferIsReplaced_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("unsavedAfter");
    QTest::newRow("read the chip into the PC") << QStringLiteral("Button8") << true;
    QTest::newRow("program from the file") << QStringLiteral("Button1") << false;
    QTest::newRow("upload the file") << QStringLiteral("Button7") << false;
  }

  void editsAreAskedAboutBeforeTheBufferIsReplaced() {
    QFETCH(QString, button);
    Tmain& w = window();
    const QString file = m_bench->window.filePath(QStringLiteral("image.bin"));
    WindowFixture::writeFile(file, QByteArray(0x2000, '\x5A'));
    Find<QLineEdit>(w, "Edit1")->setText(file);
    writer().fillChip(0x42);
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 1);
    TypeKeys("12");
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kWriterPage);
    const QString editedTitle = w.windowTitle();
    QVERIFY(editedTitle.startsWith(u'*'));

    dialogs().answers = {false};
    QVERIFY(RunButton(w, qPrintable(button)));
    QCOMPARE(dialogs().questions.size(), 1);
    QVERIFY(dialogs().questions.front().startsWith(QStringLiteral("バッファに保存していない編集")));
    QCOMPARE(w.StatusText(), QStringLiteral("中止しました"));
    QCOMPARE(w.ImageBuf()[0], 0x12);
    QVERIFY(writer().headers().empty());
    QCOMPARE(w.windowTitle(), editedTitle);

    dialogs().answers = {true};
    QVERIFY(RunButton(w, qPrintable(button)));
    QVERIFY(w.ImageBuf()[0] != 0x12);
    QFETCH(bool, unsavedAfter);
    QCOMPARE(w.windowTitle(), unsavedAfter ? editedTitle : editedTitle.mid(1));
  }

  void romTypePickAnnouncesTheChecksumQuery() {
    Tmain& w = window();
    PickFromList(Find<QComboBox>(w, "ComboBox2"), QStringLiteral("2864"));
    QVERIFY(WaitForTheOperation(w));
    QVERIFY(writer().waitForCompletedCommands(1, std::chrono::seconds(2)));
    QCOMPARE(writer().headers(), (std::vector<HeaderFields>{{0x19, 0, 0x2000}}));
    PickFromList(Find<QComboBox>(w, "ComboBox2"), QStringLiteral("27256"));
    QVERIFY(WaitForTheOperation(w));
    QVERIFY(writer().waitForCompletedCommands(2, std::chrono::seconds(2)));
    QCOMPARE(writer().headers().back(), (HeaderFields{0x39, 0, 0x8000}));
    QVERIFY(dialogs().messages.isEmpty());
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->text(), QStringLiteral("7FFF"));
  }

  // Enter in a question with No the default answers No.
  void questionWithNoTheDefaultAnswersNoOnEnter() {
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
      QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(!QtDialogs().askYesNo(nullptr, QStringLiteral("romwriter"), QStringLiteral("?"),
                                  DefaultAnswer::No));
  }

  // The mismatch box parts its numbers from its sentence with two carriage returns, which the
  // desktop's box must show as line breaks rather than swallow.
  void plainBoxShowsCarriageReturnsAsLineBreaks() {
    QString shown;
    QTimer::singleShot(0, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        shown = box->text();
        box->accept();
      }
    });
    QtDialogs().showMessage(
        nullptr, QStringLiteral("romwriter"),
        QStringLiteral("チェックサムが一致しません。\r\rTEVO-ROMライター側=0x0000"));
    QCOMPARE(shown, QStringLiteral("チェックサムが一致しません。\n\nTEVO-ROMライター側=0x0000"));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::WriterButtonsTest)
#include "writer_buttons_test.moc"
