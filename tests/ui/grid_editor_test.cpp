// The buffer editor: typing into the grid, turning pages, saving and loading the image.

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include "image/io_error.h"
#include "ui/grid_model.h"
#include "ui/string_grid.h"
#include "window_fixture.h"

#include <sys/resource.h>

#include <QDir>
#include <csignal>

namespace romwriter {
namespace {

// Limits the size of the files this process writes, for as long as it lives; writing past the
// limit fails with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  // Saves the limits in force first, so that the destructor can put them back. The new soft limit
  // keeps the saved hard maximum, so only the soft limit drops. For example, FileSizeLimit(4096)
  // lets a file grow to 4096 bytes, and the write that would pass that fails.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &m_saved);
    // std::signal returns the disposition it replaces, and that is kept here so the destructor can
    // reinstate it rather than forcing the default.
    m_savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, m_saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler. Otherwise, for a moment, the low limit would stand
  // with the default SIGXFSZ action, which ends the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &m_saved);
    std::signal(SIGXFSZ, m_savedHandler);
  }
  // Copying is forbidden: a copy's destructor would restore the saved limit and handler a second
  // time.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  // Soft and hard RLIMIT_FSIZE as they were before construction, written back by the destructor.
  rlimit m_saved{};
  // The SIGXFSZ disposition that was in force before construction.
  void (*m_savedHandler)(int) = nullptr;
};

// Indices of the pages in PageControl1: writer 0, editor 1, log 2. The page-turn table depends on
// this order.
constexpr int kEditorPage = 1;
constexpr int kWriterPage = 0;
constexpr int kLogPage = 2;
// The last page, which the turn from the first reaches.
constexpr int kBoardPage = 3;

// Takes the 1-based column and row the tests use, while the model is 0-based and row first: (16,
// 2048) becomes index(2047, 15). scrollTo comes first because visualRect of a row off screen lies
// outside the viewport, and the click would miss the cell.
void ClickCell(StringGrid* grid, int col, int row) {
  const QModelIndex index = grid->model()->index(row - 1, col - 1);
  grid->scrollTo(index);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

// Maps the names used in "<...>" steps to a key and its modifiers. An unknown name fails the test
// with that name as the message. The key goes to the focus widget, which is the open cell editor
// while one is open.
void PressNamedKey(const QString& name) {
  static const QHash<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
      {"Tab", {Qt::Key_Tab, {}}},
      {"Backspace", {Qt::Key_Backspace, {}}},
      {"Delete", {Qt::Key_Delete, {}}},
      {"Return", {Qt::Key_Return, {}}},
      {"Escape", {Qt::Key_Escape, {}}},
      {"End", {Qt::Key_End, {}}},
      {"Home", {Qt::Key_Home, {}}},
      {"Left", {Qt::Key_Left, {}}},
      {"Right", {Qt::Key_Right, {}}},
      {"Down", {Qt::Key_Down, {}}},
      {"Ctrl+Home", {Qt::Key_Home, Qt::ControlModifier}},
      {"Ctrl+End", {Qt::Key_End, Qt::ControlModifier}},
      {"Ctrl+X", {Qt::Key_X, Qt::ControlModifier}},
  };
  QVERIFY2(keys.contains(name), qPrintable(name));
  QTest::keyClick(QApplication::focusWidget(), keys[name].first, keys[name].second);
}

// A step is "@col,row" (a click on the cell), "@editor" (a click into the open cell editor,
// which leaves its text unselected), "<Key>" (a key without a character of its own) or
// characters typed one by one.
void RunStep(StringGrid* grid, const QString& step) {
  // Tested before the general '@' case, since "@editor" also starts with '@'.
  if (step == QStringLiteral("@editor")) {
    QTest::mouseClick(QApplication::focusWidget(), Qt::LeftButton);
  } else if (step.startsWith(u'@')) {
    // "@16,5" becomes "16,5" and then the column 16 and the row 5.
    const QStringList place = step.mid(1).split(u',');
    ClickCell(grid, place[0].toInt(), place[1].toInt());
  } else if (step.startsWith(u'<')) {
    // mid(1, size - 2) strips both brackets: "<Ctrl+Home>" gives "Ctrl+Home".
    PressNamedKey(step.mid(1, step.size() - 2));
  } else {
    TypeKeys(step);
  }
}

// Runs the window's load with diagnostics and a summary that are thrown away, and returns only its
// success flag.
bool LoadImage(Tmain& w) {
  LoadDiagnostics diagnostics;
  LoadSummary summary;
  return w.LoadImageFile(diagnostics, summary);
}

}  // namespace

// Each test builds its own WindowFixture, so no buffer, grid or dialog state carries from one test
// to the next.
class GridEditorTest : public QObject {
  Q_OBJECT

 private:
  // Opens the window on its editor page.
  Tmain& OpenEditor(WindowFixture& fixture) {
    Tmain& w = fixture.open();
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    return w;
  }

 private slots:
  // Each row gives the steps, the expected texts of the listed cells, the expected current cell as
  // (column, row), and the number of beeps. The grid has 16 byte columns by 2048 rows, so 16,2048
  // is byte 0x7FFF; column 17 is the ASCII view. In the first row, "12345" from 1,1 puts 12, 34
  // and 5 in columns 1 to 3 and leaves column 4 at FF.
  void typing_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("cells");  // "col,row=text"
    QTest::addColumn<QPoint>("current");
    QTest::addColumn<int>("beeps");

    QTest::newRow("digits fill the cells two by two")
        << QStringList{"@1,1", "12345"} << QStringList{"1,1=12", "2,1=34", "3,1=5", "4,1=FF"}
        << QPoint(3, 1) << 0;
    QTest::newRow("the third digit goes to the next row")
        << QStringList{"@16,5", "123"} << QStringList{"16,5=12", "1,6=3"} << QPoint(1, 6) << 0;
    QTest::newRow("the last cell takes no third digit")
        << QStringList{"@16,2048", "123"} << QStringList{"16,2048=12", "1,2048=FF"}
        << QPoint(16, 2048) << 1;
    QTest::newRow("Tab from a row's last byte goes to the next row, not to ASCII")
        << QStringList{"@16,7", "<Tab>", "1"} << QStringList{"16,7=FF", "1,8=1"} << QPoint(1, 8)
        << 0;
    QTest::newRow("Tab leaves the grid from its full last cell")
        << QStringList{"@16,2048", "12", "<Tab>"} << QStringList{"16,2048=12"} << QPoint(16, 2048)
        << 0;
    QTest::newRow("lower case enters as upper case")
        << QStringList{"@1,1", "ab"} << QStringList{"1,1=AB"} << QPoint(1, 1) << 0;
    QTest::newRow("a letter beyond F is refused")
        << QStringList{"@1,1", "G"} << QStringList{"1,1=FF"} << QPoint(1, 1) << 1;
    // Each refused key still remembers its cell, so the next key moves on from the full cell.
    // Ctrl+X is no editing tool of the page (copy, paste and undo are), so it is a key too.
    QTest::newRow("Enter, Escape and Ctrl+X are refused")
        << QStringList{"@1,1", "<Return>", "<Escape>", "<Ctrl+X>"}
        << QStringList{"1,1=FF", "2,1=FF", "3,1=FF"} << QPoint(3, 1) << 3;
    // An emptied cell would be stored as 0x00 that nobody typed: the cell's byte comes back,
    // and the next digit goes into the same cell.
    QTest::newRow("Delete puts the cell's byte back")
        << QStringList{"@1,1", "1", "<Delete>"} << QStringList{"1,1=FF"} << QPoint(1, 1) << 0;
    QTest::newRow("Backspace puts the cell's byte back")
        << QStringList{"@1,1", "12", "<Backspace>"} << QStringList{"1,1=FF"} << QPoint(1, 1) << 0;
    QTest::newRow("a digit after Delete goes into the same cell")
        << QStringList{"@1,1", "12", "<Delete>", "3"} << QStringList{"1,1=3", "2,1=FF"}
        << QPoint(1, 1) << 0;
    QTest::newRow("Delete in an untouched cell keeps its byte")
        << QStringList{"@4,2", "<Delete>", "<Backspace>"} << QStringList{"4,2=FF"} << QPoint(4, 2)
        << 0;
    QTest::newRow("a digit behind two unselected digits is refused")
        << QStringList{"@1,1", "@editor", "1"} << QStringList{"1,1=FF"} << QPoint(1, 1) << 1;
    QTest::newRow("Down, Right, then a digit replaces the cell it lands in")
        << QStringList{"@1,1", "<Down>", "<Right>", "7"} << QStringList{"2,2=7"} << QPoint(2, 2)
        << 0;
    QTest::newRow("Left moves to the previous byte")
        << QStringList{"@5,3", "<Left>", "1"} << QStringList{"4,3=1", "5,3=FF"} << QPoint(4, 3)
        << 0;
    QTest::newRow("Right stops at the row's last byte")
        << QStringList{"@16,3", "<Right>", "1"} << QStringList{"16,3=1"} << QPoint(16, 3) << 0;
    QTest::newRow("Home moves to the row's first byte")
        << QStringList{"@5,3", "<Home>", "1"} << QStringList{"1,3=1"} << QPoint(1, 3) << 0;
    QTest::newRow("End moves to the row's last byte")
        << QStringList{"@5,3", "<End>", "1"} << QStringList{"16,3=1"} << QPoint(16, 3) << 0;
    QTest::newRow("Ctrl+Home goes to 0000")
        << QStringList{"@5,300", "<Ctrl+Home>", "1"} << QStringList{"1,1=1"} << QPoint(1, 1) << 0;
    QTest::newRow("Ctrl+End goes to 7FFF") << QStringList{"@5,3", "<Ctrl+End>", "1"}
                                           << QStringList{"16,2048=1"} << QPoint(16, 2048) << 0;
    QTest::newRow("a refused key makes the cell the remembered one")
        << QStringList{"@5,3", "G", "1"} << QStringList{"5,3=FF", "6,3=1"} << QPoint(6, 3) << 1;
    QTest::newRow("the remembered cell outlasts clicks elsewhere")
        << QStringList{"@1,1", "AB", "@5,5", "@1,1", "C"}
        << QStringList{"1,1=AB", "2,1=C", "5,5=FF"} << QPoint(2, 1) << 0;
    QTest::newRow("the ASCII column refuses keys without a beep")
        << QStringList{"@17,1", "1A"} << QStringList{"1,1=FF", "16,1=FF"} << QPoint(17, 1) << 0;
  }

  // Replays the steps, then checks each listed cell, then the current cell, then the beeps counted
  // by the fixture's dialogs.
  void typing() {
    QFETCH(QStringList, steps);
    QFETCH(QStringList, cells);
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    for (const QString& step : steps) RunStep(Find<StringGrid>(w, "StringGrid1"), step);
    for (const QString& cell : cells) {
      const QStringList parts = cell.split(u'=');
      const QStringList place = parts[0].split(u',');
      QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(place[0].toInt(), place[1].toInt()),
               parts[1]);
    }
    QTEST(QPoint(Find<StringGrid>(w, "StringGrid1")->col(),
                 Find<StringGrid>(w, "StringGrid1")->row()),
          "current");
    QTEST(fixture.dialogs.beeps, "beeps");
  }

  // Three cells are edited by typing, by Delete, and by a single digit. Turning to the writer page
  // then copies the grid into ImageBuf.
  void turningBackWritesEveryCellIntoTheBuffer() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    w.ImageBuf()[0x8000] = 0x55;
    // This change comes after the grid was filled, so on turning back the grid's FF for row 17,
    // column 1 replaces it.
    w.ImageBuf()[0x100] = 0x00;  // not on the grid: turning back overwrites it with FF
    ClickCell(Find<StringGrid>(w, "StringGrid1"), 1, 1);
    TypeKeys("12");
    ClickCell(Find<StringGrid>(w, "StringGrid1"), 2, 1);
    PressNamedKey("Delete");
    ClickCell(Find<StringGrid>(w, "StringGrid1"), 3, 1);
    TypeKeys("1");
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kWriterPage);
    QCOMPARE(w.ImageBuf()[0], 0x12);
    QCOMPARE(w.ImageBuf()[1], 0xFF);  // Delete put the cell's byte back
    // The single digit "1" is read as hex and stored as 0x01.
    QCOMPARE(w.ImageBuf()[2], 0x01);
    QCOMPARE(w.ImageBuf()[3], 0xFF);
    QCOMPARE(w.ImageBuf()[0x100], 0xFF);
    // The grid covers only 0x0000 to 0x7FFF (16 × 2048), so byte 0x8000 keeps what was set.
    QCOMPARE(w.ImageBuf()[0x8000], 0x55);
  }

  // The buffer is changed while the writer page is showing, and turning to the editor must refill
  // the grid from it.
  void turningToTheEditorShowsTheBuffer() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    ClickCell(Find<StringGrid>(w, "StringGrid1"), 1, 1);
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kWriterPage);
    const std::string text = "Hi\x82\xA0\n";
    std::copy(text.begin(), text.end(), w.ImageBuf().begin());
    // 0x7FFF is the last grid cell, column 16 of row 2048.
    w.ImageBuf()[0x7FFF] = 0x0A;
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(1, 1), QStringLiteral("48"));
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(16, 2048), QStringLiteral("0A"));
    // The ASCII column shows 16 characters per row: "Hi", then three dots for the next three
    // bytes, then 11 dots for the untouched bytes.
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(17, 1),
             QStringLiteral("Hi...") + QString(11, u'.'));
    // Turning to the page puts focus back in the grid with the current cell's editor open and its
    // text fully selected, so a typed digit replaces the text.
    QVERIFY(Find<StringGrid>(w, "StringGrid1")->hasFocus() ||
            Find<StringGrid>(w, "StringGrid1")->isAncestorOf(QApplication::focusWidget()));
    const auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor != nullptr);
    QCOMPARE(editor->text(), QStringLiteral("48"));
    QCOMPARE(editor->selectedText(), QStringLiteral("48"));
  }

  // setData bypasses the typing rules, so a cell can hold any text. GridToBuffer converts each
  // one, and the test expects "123" to give 0x23, "7" to give 0x07, and the other texts, apart
  // from "0000000FF", to give 0.
  void cellTextsConvertAsHexadecimal() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    // Away from the cells set here: the open cell editor would take two digits of them only.
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 2);
    // The cast relies on the grid's model being a GridModel.
    auto& model = static_cast<GridModel&>(*Find<StringGrid>(w, "StringGrid1")->model());
    const QStringList texts{"123", "", " 5", "123456789", "0000000FF", "g1", "7"};
    const std::uint8_t expected[] = {0x23, 0, 0, 0, 0xFF, 0, 0x07};
    for (int i = 0; i < texts.size(); ++i) model.setData(model.index(0, i), texts[i], Qt::EditRole);
    Find<EditorPage>(w, "TabSheet3")->GridToBuffer();
    for (int i = 0; i < texts.size(); ++i) QCOMPARE(w.ImageBuf()[i], expected[i]);
  }

  // The source file is 0x8001 bytes, one more than the grid shows. The byte at 0x8000 must pass
  // through the load and the save unchanged.
  void savesTheGridAsARawImageAndLoadsItBack() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    QByteArray original(0x8001, '\x11');
    original[0x8000] = '\x55';
    const QString source = fixture.filePath(QStringLiteral("source.bin"));
    WindowFixture::writeFile(source, original);
    Find<QLineEdit>(w, "Edit1")->setText(source);
    // Setting a .bin name leaves radio id 2 checked, while the .hex name in the diagnostics test
    // gives id 0.
    QCOMPARE(RadioGroupItems(w)->checkedId(), 2);
    QVERIFY(LoadImage(w));
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(1, 1), QStringLiteral("11"));
    QCOMPARE(w.ImageBuf()[0x8000], 0x55);

    ClickCell(Find<StringGrid>(w, "StringGrid1"), 1, 1);
    TypeKeys("AB");
    const QString saved = fixture.filePath(QStringLiteral("saved.bin"));
    // Queues the name that the fixture's save dialog will return.
    fixture.dialogs.saveNames = {saved};
    Find<QPushButton>(w, "Button3")->click();
    QVERIFY(fixture.dialogs.errors.isEmpty());
    const QByteArray bytes = WindowFixture::readFile(saved);
    // 32769 is 0x8001: the whole buffer is written, including the byte beyond the grid.
    QCOMPARE(bytes.size(), 32769);
    QCOMPARE(static_cast<std::uint8_t>(bytes[0]), 0xAB);
    QCOMPARE(bytes.mid(1, 0x7FFF), original.mid(1, 0x7FFF));
    QCOMPARE(static_cast<std::uint8_t>(bytes[0x8000]), 0x55);

    Find<QLineEdit>(w, "Edit1")->setText(saved);
    QVERIFY(LoadImage(w));
    QCOMPARE(w.ImageBuf()[0], 0xAB);
    QCOMPARE(w.ImageBuf()[0x8000], 0x55);
  }

  // No save name is queued, so the dialog returns none and the save stops before the grid is
  // copied into the buffer.
  void cancelledSaveWritesNothing() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    ClickCell(Find<StringGrid>(w, "StringGrid1"), 1, 1);
    TypeKeys("00");
    Find<QPushButton>(w, "Button3")->click();
    QCOMPARE(w.ImageBuf()[0], 0xFF);  // not even the grid reaches the buffer
  }

  void failedSaveShowsTheErrorAndKeepsTheOldFile() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    fixture.dialogs.saveNames = {fixture.filePath(QStringLiteral("missing/saved.bin"))};
    Find<QPushButton>(w, "Button3")->click();
    // The error box shows the path, a newline, the IoErrorText message for kIoBadFileName, and a
    // full stop.
    QCOMPARE(fixture.dialogs.errors,
             QStringList{fixture.filePath(QStringLiteral("missing/saved.bin")) + u'\n' +
                         QString::fromStdString(IoErrorText(kIoBadFileName)) + u'.'});
    QCOMPARE(fixture.dialogs.lastTitle, QStringLiteral("romwriter"));

    // A save that fails part way through its writing leaves the file it was to replace as it
    // was. A file size limit fails the writing whoever runs the test, root included.
    const QString folder = fixture.filePath(QStringLiteral("kept"));
    QVERIFY(QDir().mkpath(folder));
    const QString old = folder + QStringLiteral("/old.bin");
    const QByteArray oldBytes("old image, kept\x00\xFF", 17);
    WindowFixture::writeFile(old, oldBytes);
    fixture.dialogs.saveNames = {old};
    {
      // The image is over 32 KiB, so writing it passes the 4096-byte limit part way. The scope
      // ends before the checks, so the limit is lifted before the files are read.
      const FileSizeLimit limit(4096);
      Find<QPushButton>(w, "Button3")->click();
    }
    // The earlier failure is already one entry, so this save adds exactly one more.
    QCOMPARE(fixture.dialogs.errors.size(), 2);
    QCOMPARE(WindowFixture::readFile(old), oldBytes);
    // QDir::Hidden is included so that a leftover temporary file whose name starts with a dot
    // would also be listed.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("old.bin")});
  }

  // A missing file raises an error box. An empty name is reported on the status line instead.
  void failedLoadShowsTheErrorBoxAndLeavesTheGrid() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    const QString absent = fixture.filePath(QStringLiteral("absent.hex"));
    Find<QLineEdit>(w, "Edit1")->setText(absent);
    QVERIFY(!LoadImage(w));
    QCOMPARE(fixture.dialogs.errors,
             QStringList{absent + QStringLiteral("\nファイルが見つかりません.")});
    Find<QLineEdit>(w, "Edit1")->clear();
    QVERIFY(!LoadImage(w));
    QCOMPARE(w.StatusText(), QStringLiteral("ファイル名が指定されていません。"));
  }

  void loadReportsLineDiagnosticsOnTheStatusLine() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    const QString hex = fixture.filePath(QStringLiteral("image.hex"));
    // An Intel HEX record with one data byte 0x12 at address 0000, a line that is not a record,
    // and the end-of-file record.
    WindowFixture::writeFile(hex, ":0100000012ED\r\nnot a record line\r\n:00000001FF\r\n");
    Find<QLineEdit>(w, "Edit1")->setText(hex);
    QCOMPARE(RadioGroupItems(w)->checkedId(), 0);
    LoadDiagnostics diagnostics;
    LoadSummary summary;
    QVERIFY(w.LoadImageFile(diagnostics, summary));
    QCOMPARE(diagnostics.BadLines(), 1u);
    // The summary follows the diagnostic, which the log keeps.
    QCOMPARE(w.StatusText(), QStringLiteral("インテルＨＥＸ: 1バイト 0x0000～0x0000 範囲外 0 異常行 1"));
    QVERIFY(w.Log().Entries().size() >= 2);
    QCOMPARE(w.Log().Entries().end()[-2].text, QStringLiteral("スキップ行:2<not a record line>"));
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(1, 1), QStringLiteral("12"));
    // Byte 1 was not in the file, so its cell keeps FF.
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(2, 1), QStringLiteral("FF"));
  }

  // Tab leaves the grid from its last byte to the save button, and Enter presses it; Shift+Tab
  // leaves from the first byte the other way.
  void keyboardLeavesTheGridBothWays() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    // The name is set so the test can check where the save dialog starts.
    Find<QLineEdit>(w, "Edit1")->setText(fixture.filePath(QStringLiteral("last.hex")));
    auto* grid = Find<StringGrid>(w, "StringGrid1");
    ClickCell(grid, 3, 3);
    // Ctrl+End makes 16,2048 current, and Tab then leaves the grid for Button3.
    PressNamedKey("Ctrl+End");
    PressNamedKey("Tab");
    QCOMPARE(QApplication::focusWidget(), Find<QPushButton>(w, "Button3"));
    PressNamedKey("Return");
    QCOMPARE(fixture.dialogs.lastSaveStart, fixture.filePath(QStringLiteral("last.hex")));

    ClickCell(grid, 3, 3);
    PressNamedKey("Ctrl+Home");
    // Qt delivers Shift+Tab as Key_Backtab with the Shift modifier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(QApplication::focusWidget() != nullptr);
    QVERIFY(QApplication::focusWidget() != grid &&
            !grid->isAncestorOf(QApplication::focusWidget()));
    // Leaving the grid does not move its current cell from 1,1.
    QCOMPARE(QPoint(grid->col(), grid->row()), QPoint(1, 1));
  }

  // The pages go round: writer, editor, log, writer.
  void pageTurnsFromAnywhere_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("afterEditor");
    QTest::addColumn<int>("afterWriter");
    // From the editor (1), Ctrl+Tab reaches the log (2); from the writer (0), it reaches the
    // editor (1). Going back from the writer wraps round to kBoardPage.
    QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << kLogPage
                              << kEditorPage;
    QTest::newRow("Ctrl+Shift+Tab")
        << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << kWriterPage
        << kBoardPage;
    QTest::newRow("Ctrl+PageDown")
        << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << kLogPage << kEditorPage;
    QTest::newRow("Ctrl+PageUp") << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << kWriterPage
                                 << kBoardPage;
  }

  // The key is sent once from the open cell editor and once from Edit1, so the turn is tested from
  // two kinds of focus widget.
  void pageTurnsFromAnywhere() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    auto* pages = Find<QTabWidget>(w, "PageControl1");
    ClickCell(Find<StringGrid>(w, "StringGrid1"), 2, 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(pages->currentIndex(), "afterEditor");
    pages->setCurrentIndex(kWriterPage);
    Find<QLineEdit>(w, "Edit1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QTEST(pages->currentIndex(), "afterWriter");
  }

  void editsMarkTheTitleUntilSavedOrLoaded() {
    WindowFixture fixture;
    Tmain& w = OpenEditor(fixture);
    const QString title = w.windowTitle();
    ClickCell(Find<StringGrid>(w, "StringGrid1"), 1, 1);
    // Clicking opens the cell editor but changes no byte, so the title keeps no '*'.
    QCOMPARE(w.windowTitle(), title);  // opening a cell is no edit
    TypeKeys("1");
    QCOMPARE(w.windowTitle(), u'*' + title);
    fixture.dialogs.saveNames = {fixture.filePath(QStringLiteral("saved.bin"))};
    Find<QPushButton>(w, "Button3")->click();
    QCOMPARE(w.windowTitle(), title);

    TypeKeys("2");
    Find<QLineEdit>(w, "Edit1")->setText(fixture.filePath(QStringLiteral("saved.bin")));
    // The queued false answers the question about unsaved edits. The load is then cancelled, the
    // status line reports it, and the '*' stays.
    fixture.dialogs.answers = {false};
    QVERIFY(!LoadImage(w));
    QCOMPARE(fixture.dialogs.questions.size(), 1);
    QVERIFY(fixture.dialogs.questions.front().contains(fixture.filePath("saved.bin")));
    QCOMPARE(w.StatusText(), QStringLiteral("中止しました"));
    QCOMPARE(w.windowTitle(), u'*' + title);
    // With true, the load goes ahead and, once done, clears the mark.
    fixture.dialogs.answers = {true};
    QVERIFY(LoadImage(w));
    QCOMPARE(w.windowTitle(), title);
  }
};

}  // namespace romwriter

// QTEST_MAIN creates the application and runs every private slot as a test. A slot with a _data
// companion runs once per row.
QTEST_MAIN(romwriter::GridEditorTest)
#include "grid_editor_test.moc"
