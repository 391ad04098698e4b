// The workbench additions to the window: the operation log page and the load summary.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "image/load_diagnostics.h"
#include "ui/operation_log.h"
#include "ui/string_grid.h"
#include "writer_window_fixture.h"

namespace romwriter {

constexpr int kWriterPage = 0;
constexpr int kEditorPage = 1;
constexpr int kLogPage = 2;

QStringList LogTexts(const Tmain& w) {
  QStringList texts;
  for (const OperationLog::Entry& entry : w.Log().Entries()) texts << entry.text;
  return texts;
}

bool Load(Tmain& w) {
  LoadDiagnostics diagnostics;
  return w.LoadImageFile(diagnostics);
}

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

    const QString summary = QStringLiteral("インテルＨＥＸ: 2バイト 0x0010～0x0020 異常行 2");
    QCOMPARE(LogTexts(w), (QStringList{QStringLiteral("スキップ行:1<junk line one>"),
                                       QStringLiteral("スキップ行:3<junk line two>"), summary}));
    QCOMPARE(w.StatusText(), summary);
    const QString logText = Find<QPlainTextEdit>(w, "LogView")->toPlainText();
    QVERIFY2(logText.endsWith(summary), qPrintable(logText));
    QVERIFY(logText.contains(QStringLiteral(" 状態 スキップ行:1<junk line one>\n")));
  }

  void gridShadesTheAddressesTheFileLeftOut() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    const QString hex = fixture.filePath(QStringLiteral("gaps.hex"));
    WindowFixture::writeFile(hex, ":0100100012DD\r\n:01002000FFE0\r\n:00000001FF\r\n");
    Find<QLineEdit>(w, "Edit1")->setText(hex);
    QVERIFY(!Find<EditorPage>(w, "TabSheet3")->IsShaded(1, 1));  // nothing loaded yet
    QVERIFY(Load(w));
    const EditorPage& editor = *Find<EditorPage>(w, "TabSheet3");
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
    w.ImageBuf()[0] = 0x42;  // as a chip read leaves it: the grid has not seen it yet
    pages->setCurrentIndex(kLogPage);
    pages->setCurrentIndex(kWriterPage);
    QCOMPARE(w.ImageBuf()[0], 0x42);
    pages->setCurrentIndex(kEditorPage);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(1, 1), QStringLiteral("42"));
  }

  void logSavesAsUtf8Text() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QLineEdit>(w, "Edit1")->clear();
    QVERIFY(!Load(w));
    const QString saved = fixture.filePath(QStringLiteral("log.txt"));
    fixture.dialogs.saveNames = {saved};
    Find<QPushButton>(w, "LogSaveButton")->click();
    const QByteArray text = WindowFixture::readFile(saved);
    QCOMPARE(text, w.Log().Text().toUtf8());
    QVERIFY(QString::fromUtf8(text).endsWith(
        QStringLiteral(" 状態 ファイル名が指定されていません。\n")));
  }

  void grownWindowShowsMoreRowsAndKeepsTheWriterPage() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    QCOMPARE(w.size(), QSize(Tmain::kClientWidth, Tmain::kClientHeight));
    QCOMPARE(w.minimumSize(), w.size());
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    QCOMPARE(pages->geometry(), QRect(8, 8, 641, 441));
    const QRect button1 = Find<QPushButton>(w, "Button1")->geometry();
    pages->setCurrentIndex(kEditorPage);
    const EditorPage& editor = *Find<EditorPage>(w, "TabSheet3");
    const int firstRows = editor.VisibleRows();
    auto* grid = Find<StringGrid>(w, "StringGrid1");
    QCOMPARE(grid->columnWidth(0), 23);

    w.resize(1200, 900);
    QTRY_COMPARE(pages->size(), QSize(1200 - 17, 900 - 24));
    QVERIFY2(editor.VisibleRows() >= firstRows + 20,
             qPrintable(QString::number(editor.VisibleRows())));
    QVERIFY(grid->columnWidth(0) > 23);
    QVERIFY(grid->columnWidth(16) >= 170);
    const QRect save = Find<QPushButton>(w, "Button3")->geometry();
    QVERIFY(save.bottom() < editor.height() && save.top() > grid->geometry().bottom());
    pages->setCurrentIndex(kWriterPage);
    QCOMPARE(Find<QPushButton>(w, "Button1")->geometry(), button1);

    w.resize(300, 200);  // refused below the first size
    QCOMPARE(w.size(), QSize(Tmain::kClientWidth, Tmain::kClientHeight));
  }

  void operationLogsItsStatusTextsAndBoxes() {
    WriterWindowFixture bench;
    const std::string error = bench.open();
    QVERIFY2(error.empty(), error.c_str());
    WindowFixture& fixture = bench.window;
    Tmain& w = fixture.window();
    QVERIFY(RunButton(w, "Button12"));
    QCOMPARE(w.StatusText(), QStringLiteral("ＲＯＭは消去済みです"));
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QCOMPARE(LogTexts(w).mid(LogTexts(w).size() - 2),
             (QStringList{w.StatusText(), fixture.dialogs.messages.front()}));
    fixture.dialogs.messages.clear();

    w.ShowMessage("通信回線が開けません。");
    QVERIFY(w.AskYesNo("続けますか", DefaultAnswer::Yes));
    QCOMPARE(LogTexts(w).mid(LogTexts(w).size() - 3),
             (QStringList{QStringLiteral("通信回線が開けません。"), QStringLiteral("続けますか"),
                          QStringLiteral("はい")}));
    QCOMPARE(fixture.dialogs.messages, QStringList{QStringLiteral("通信回線が開けません。")});
  }

  void closingLogsTheQuestionAboutEditsAndItsAnswer_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("answer");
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
    TypeKeys("5");
    fixture.dialogs.unsavedEditsAnswers = {UnsavedEditsChoice(choice)};
    QCOMPARE(w.FormClose(), UnsavedEditsChoice(choice) == UnsavedEditsChoice::Discard);
    QCOMPARE(fixture.dialogs.questions.size(), 1);
    QCOMPARE(LogTexts(w).mid(LogTexts(w).size() - 2),
             (QStringList{fixture.dialogs.questions.front(), answer}));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::WorkbenchTest)
#include "workbench_test.moc"
