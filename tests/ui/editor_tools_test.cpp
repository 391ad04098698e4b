// The editor page's tools: go to, find, fill, copy and paste, undo and redo, the cursor line
// and the marks of edited cells.

#include <QClipboard>
#include <QTabWidget>
#include <QtTest>

#include "image/format_choice.h"
#include "ui/operation_log.h"
#include "window_fixture.h"

namespace romwriter {

constexpr int kEditorPage = 1;

class EditorToolsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<WindowFixture> m_fixture;
  EditorPage* m_page = nullptr;
  StringGrid* m_grid = nullptr;

  // The buffer holds 00 01 02 ... from address 0, shown in the grid.
  void openWithCounting() {
    // m_fixture->open() builds the window afresh for each test, so m_page and m_grid point into a
    // window the fixture owns. They are valid only from here until cleanup resets the fixture.
    Tmain& w = m_fixture->open();
    // Each of the 0x8000 bytes takes the low byte of its own address, so any byte's value is known
    // from where it sits. For example, 0x41 and 0x141 both hold 0x41, and 0x7FFF holds 0xFF.
    for (std::size_t at = 0; at < 0x8000; ++at) w.ImageBuf()[at] = static_cast<std::uint8_t>(at);
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    m_page = Find<EditorPage>(w, "TabSheet3");
    m_grid = Find<StringGrid>(w, "StringGrid1");
  }
  // The grid's first row and first column are headers, so cells are addressed (column, row) from
  // 1. For example, address 0x12 is cellText(3, 2).
  QString cell(int address) const { return m_grid->cellText(address % 16 + 1, address / 16 + 1); }
  // This is the inverse of cell(). For example, column 3 of row 2 gives (2 - 1) * 16 + 3 - 1 =
  // 0x12.
  int cursor() const { return (m_grid->row() - 1) * 16 + m_grid->col() - 1; }

 private slots:
  void init() {
    m_fixture = std::make_unique<WindowFixture>();
    openWithCounting();
  }
  void cleanup() { m_fixture.reset(); }

  void goToAddress_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cursorAfter");  // -1: refused, the cursor stays at 0
    QTest::addColumn<QString>("line");     // the page's line after a refusal
    QTest::newRow("hex") << "1A2" << 0x1A2 << "";
    QTest::newRow("lower case, blanks") << " 7fff " << 0x7FFF << "";
    QTest::newRow("past the chip") << "8000" << -1 << "アドレスが 0000～7FFF の外です: 8000";
    QTest::newRow("before the chip") << "-1" << -1 << "アドレスが 0000～7FFF の外です: -1";
    QTest::newRow("not an address") << "12G" << -1 << "アドレスとして読めません: 12G";
    QTest::newRow("empty") << "" << -1 << "アドレスとして読めません: ";
  }
  // Each row starts at address 0. A refused address must leave the cursor there, beep exactly once
  // and put the reason on the page's line. An accepted one moves the cursor and adds no beep.
  void goToAddress() {
    QFETCH(QString, text);
    QFETCH(int, cursorAfter);
    m_grid->setCurrentCell(1, 1);
    const int beeps = m_fixture->dialogs.beeps;
    QCOMPARE(m_page->GoToAddress(text), cursorAfter >= 0);
    QCOMPARE(cursor(), std::max(cursorAfter, 0));
    QCOMPARE(m_fixture->dialogs.beeps, beeps + (cursorAfter < 0 ? 1 : 0));
    if (cursorAfter < 0) QTEST(m_page->CursorText(), "line");
  }

  void find_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("first");  // -1: nothing found
    QTest::addColumn<int>("next");
    QTest::addColumn<QString>("line");  // the page's line when nothing was found
    QTest::newRow("hex bytes") << "41 42" << 0x41 << 0x141 << "";
    QTest::newRow("hex run") << "4142" << 0x41 << 0x141 << "";
    QTest::newRow("text") << "\"AB\"" << 0x41 << 0x141 << "";
    QTest::newRow("absent") << "12 AB" << -1 << -1 << "見つかりません: 12 AB";
    QTest::newRow("odd digits") << "414" << -1 << -1
                                << "16進のバイト列か \"文字列\" で指定してください: 414";
  }
  // The counting image repeats every 0x100 bytes, so a found sequence recurs 0x100 further on. For
  // example, "41 42" is found first at 0x41, and FindNext then reaches 0x141.
  void find() {
    QFETCH(QString, query);
    QFETCH(int, first);
    QFETCH(int, next);
    m_grid->setCurrentCell(1, 1);
    QCOMPARE(m_page->Find(query), first >= 0);
    if (first < 0) {
      QTEST(m_page->CursorText(), "line");
      return;
    }
    QCOMPARE(cursor(), first);
    QVERIFY(m_page->HasActiveFind());
    QVERIFY(m_page->FindNext());
    QCOMPARE(cursor(), next);
  }

  // From 0x7FF0 there is no "00 01" before the end of the chip. The search must wrap round to
  // address 0, where the image begins 00 01.
  void findGoesRoundPastTheEnd() {
    QVERIFY(m_page->GoToAddress("7FF0"));
    QVERIFY(m_page->Find("00 01"));
    QCOMPARE(cursor(), 0);
  }

  // Typing two digits fills a cell and moves on, so "C3D5" puts C3 at 0 and D5 at 1. The cursor is
  // then moved to 0x10, and nowhere else in the counting image is C3 followed by D5. The only
  // match is therefore the typed one at 0, reached by wrapping round.
  void findSeesTypingNotYetInTheBuffer() {
    m_grid->setCurrentCell(1, 1);
    TypeKeys("C3D5");
    m_grid->setCurrentCell(1, 2);
    QVERIFY(m_page->Find("C3 D5"));
    QCOMPARE(cursor(), 0);
  }

  void fill_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("line");  // the page's line after a refusal
    QTest::newRow("range") << "10 1F EE" << true << "";
    QTest::newRow("reversed") << "1F 10 EE" << false << "先頭が終了より後ろです: 1F 10 EE";
    QTest::newRow("value too big") << "10 1F 100" << false << "値は 00～FF です: 10 1F 100";
    QTest::newRow("past the chip")
        << "7FFF 8000 00" << false << "範囲が 0000～7FFF の外です: 7FFF 8000 00";
    QTest::newRow("decimal addresses") << "#16 31d EE" << true << "";
    QTest::newRow("two fields")
        << "10 EE" << false
        << "先頭 終了 値 を指定してください（アドレスは16進か #10進、値は16進）: 10 EE";
  }
  // The cells just outside 0x10-0x1F must keep their counting values whether or not the fill took.
  // IsEdited(1, 2) is address 0x10, the fill's first cell. The decimal row expects the same cells
  // as the hex row, so "#16" and "31d" have to land on 0x10 and 0x1F.
  void fill() {
    QFETCH(QString, text);
    QFETCH(bool, filled);
    QCOMPARE(m_page->Fill(text), filled);
    QCOMPARE(cell(0x0F), QStringLiteral("0F"));
    QCOMPARE(cell(0x10), filled ? QStringLiteral("EE") : QStringLiteral("10"));
    QCOMPARE(cell(0x1F), filled ? QStringLiteral("EE") : QStringLiteral("1F"));
    QCOMPARE(cell(0x20), QStringLiteral("20"));
    QCOMPARE(m_page->IsEdited(1, 2), filled);
    if (!filled) QTEST(m_page->CursorText(), "line");
  }

  // Pasting at 0x100 overwrites only as many cells as the clipboard has bytes, so 0x103 keeps 03.
  // The two refusals that follow must leave the buffer as it was: an odd count of hex digits, and
  // two bytes with one cell left at 0x7FFF.
  void copyAndPasteHexText() {
    QVERIFY(m_page->Find("20 21 22"));  // selects the three cells
    m_page->CopyHex();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("20 21 22"));
    QVERIFY(m_page->GoToAddress("100"));
    QVERIFY(m_page->PasteHex());
    QCOMPARE(cell(0x100), QStringLiteral("20"));
    QCOMPARE(cell(0x102), QStringLiteral("22"));
    QCOMPARE(cell(0x103), QStringLiteral("03"));

    QApplication::clipboard()->setText(QStringLiteral("AB\ncd\t0"));  // odd digits: refused
    QVERIFY(!m_page->PasteHex());
    QApplication::clipboard()->setText(QStringLiteral("AB CD"));
    QVERIFY(m_page->GoToAddress("7FFF"));
    QVERIFY(!m_page->PasteHex());  // would run past the last cell
    QCOMPARE(cell(0x7FFF), QStringLiteral("FF"));
  }

  // There are three undo steps: typing 12 at 0, typing 34 at 1, and the fill of 0x40-0x4F. They
  // come undone last first, and a fourth Undo has nothing left. After Redo, a new edit drops
  // whatever was still undone.
  void undoAndRedoStepByStep() {
    m_grid->setCurrentCell(1, 1);
    TypeKeys("12");                     // one step: the cell typed into
    TypeKeys("34");                     // moves on: a step of its own
    QVERIFY(m_page->Fill("40 4F 00"));  // one step
    QCOMPARE(cell(0), QStringLiteral("12"));
    QCOMPARE(cell(1), QStringLiteral("34"));

    QVERIFY(m_page->Undo());
    QCOMPARE(cell(0x40), QStringLiteral("40"));
    QCOMPARE(cell(0x4F), QStringLiteral("4F"));
    QVERIFY(m_page->Undo());
    QCOMPARE(cell(1), QStringLiteral("01"));
    QCOMPARE(cell(0), QStringLiteral("12"));
    QVERIFY(m_page->Undo());
    QCOMPARE(cell(0), QStringLiteral("00"));
    QVERIFY(!m_page->Undo());

    QVERIFY(m_page->Redo());
    QCOMPARE(cell(0), QStringLiteral("12"));
    QVERIFY(m_page->Redo());
    QVERIFY(m_page->Redo());
    QCOMPARE(cell(0x40), QStringLiteral("00"));
    QVERIFY(!m_page->Redo());

    QVERIFY(m_page->Undo());
    QVERIFY(m_page->Fill("50 50 AA"));  // a new step: what was undone cannot come back
    QVERIFY(!m_page->Redo());
  }

  // The keys are sent to whatever widget has focus once typing has begun, so Ctrl+Z and Ctrl+Y
  // have to reach undo and redo from there as well as from the grid.
  void shortcutsReachTheToolsFromTheCellEditor() {
    m_grid->setFocus();
    m_grid->setCurrentCell(1, 1);
    TypeKeys("AB");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cell(0), QStringLiteral("00"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(cell(0), QStringLiteral("AB"));
  }

  // The buffer is written directly, around the grid. BufferToGrid must refresh the cursor line as
  // well as the cells, or the line would still show the old 0x00.
  void cursorLineFollowsANewImage() {
    m_grid->setCurrentCell(1, 1);
    m_fixture->window().ImageBuf()[0] = 0xC4;
    m_page->BufferToGrid();
    QCOMPARE(m_page->CursorText(), QStringLiteral("アドレス 0x0000  値 0xC4"));
  }

  // A single typed digit already sets the cell's value, here 0x07. The edit mark on 0x12 lasts
  // until "保存" writes the buffer out.
  void cursorLineAndEditMarksUntilTheSave() {
    m_grid->setCurrentCell(3, 2);
    QCOMPARE(m_page->CursorText(), QStringLiteral("アドレス 0x0012  値 0x12"));
    QVERIFY(!m_page->IsEdited(3, 2));
    TypeKeys("7");
    QCOMPARE(m_page->CursorText(), QStringLiteral("アドレス 0x0012  値 0x07"));
    QVERIFY(m_page->IsEdited(3, 2));
    m_fixture->dialogs.saveNames = {m_fixture->filePath(QStringLiteral("saved.bin"))};
    Find<QPushButton>(m_fixture->window(), "Button3")->click();
    QVERIFY(!m_page->IsEdited(3, 2));
  }

  // F3 goes on with what was asked for last, a search or a verify's differences (0x30 and
  // 0x50 here); Shift+F3 always steps back through the differences.
  void f3FollowsTheLastRequest_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("cursorAfter");
    QTest::newRow("differences only") << QStringList{"verify", "F3"} << 0x30;
    QTest::newRow("a search after the verify") << QStringList{"verify", "find 41", "F3"} << 0x141;
    QTest::newRow("a verify after the search") << QStringList{"find 41", "verify", "F3"} << 0x50;
    QTest::newRow("Shift+F3 during a search")
        << QStringList{"verify", "find 41", "Shift+F3"} << 0x30;
    QTest::newRow("a search without differences") << QStringList{"find 41", "F3"} << 0x141;
  }
  // The differences are given out of order as 0x50 and 0x30, and F3 from address 0 still goes to
  // 0x30, so they are stepped in address order. After "find 41" leaves the cursor at 0x41, a later
  // verify makes F3 go to the next difference, 0x50.
  void f3FollowsTheLastRequest() {
    QFETCH(QStringList, steps);
    m_grid->setFocus();
    m_grid->setCurrentCell(1, 1);
    for (const QString& step : steps) {
      if (step == QStringLiteral("verify")) {
        m_page->MarkDifferences({0x50, 0x30});
      } else if (step.startsWith(QStringLiteral("find "))) {
        QVERIFY(m_page->Find(step.mid(5)));
      } else {
        const auto modifiers =
            step.startsWith(QStringLiteral("Shift")) ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, modifiers);
      }
    }
    QTEST(cursor(), "cursorAfter");
  }

  // What ends the marks of edited cells (0x12 inside the writer page's range 0x10-0x1F, 0x40
  // outside it), whether the title keeps telling of edits, and whether the edits can still be
  // taken back onto the image.
  void whatEndsTheEditMarks_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("markedInRange");
    QTest::addColumn<bool>("markedOutside");
    QTest::addColumn<bool>("undoable");
    QTest::newRow("raw save") << "Button3 saved.bin" << false << false << true;
    QTest::newRow("record save of the range")
        << "SaveRecordsButton saved.hex" << false << true << true;
    QTest::newRow("record save under a raw name")
        << "SaveRecordsButton saved.bin" << false << false << true;
    QTest::newRow("load of a file") << "load" << false << false << false;
  }
  // The edit at 0x12 lies inside the 0x10-0x1F range, and the edit at 0x40 lies outside it. The
  // title's "*" must follow the outside mark, since in each row the inside mark is already gone.
  // The load's question is answered yes, and loading ends undo.
  void whatEndsTheEditMarks() {
    QFETCH(QString, action);
    QFETCH(bool, markedOutside);
    Tmain& w = m_fixture->window();
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0x10);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x1F);
    m_grid->setFocus();
    m_grid->setCurrentCell(3, 2);
    TypeKeys("7");
    m_grid->setCurrentCell(1, 5);
    TypeKeys("8");
    const QStringList words = action.split(u' ');
    if (words[0] == QStringLiteral("load")) {
      const QString source = m_fixture->filePath(QStringLiteral("source.bin"));
      WindowFixture::writeFile(source, QByteArray(0x8001, '\x11'));
      Find<QLineEdit>(w, "Edit1")->setText(source);
      m_fixture->dialogs.answers = {true};
      LoadDiagnostics diagnostics;
      LoadSummary summary;
      QVERIFY(w.LoadImageFile(diagnostics, summary));
    } else {
      m_fixture->dialogs.saveNames = {m_fixture->filePath(words[1])};
      Find<QPushButton>(w, words[0].toLatin1().constData())->click();
      QVERIFY(m_fixture->dialogs.errors.isEmpty());
    }
    QTEST(m_page->IsEdited(3, 2), "markedInRange");
    QTEST(m_page->IsEdited(1, 5), "markedOutside");
    QCOMPARE(w.windowTitle().startsWith(u'*'), markedOutside);
    QTEST(m_page->Undo(), "undoable");
  }

  // Each step: "type AAAA digits" (go to AAAA, type), "fill ...", "paste AAAA bytes", "undo",
  // "redo", "save" (the raw image, whole).
  void runSteps(const QStringList& steps) {
    // Each step's first word picks the action, and the rest holds its arguments. Any unrecognised
    // verb falls through to a raw save of the whole buffer.
    m_grid->setFocus();
    for (const QString& step : steps) {
      const QString verb = step.section(u' ', 0, 0);
      const QString rest = step.section(u' ', 1);
      if (verb == QStringLiteral("type")) {
        QVERIFY(m_page->GoToAddress(rest.section(u' ', 0, 0)));
        TypeKeys(rest.section(u' ', 1));
      } else if (verb == QStringLiteral("fill")) {
        QVERIFY(m_page->Fill(rest));
      } else if (verb == QStringLiteral("paste")) {
        QVERIFY(m_page->GoToAddress(rest.section(u' ', 0, 0)));
        QApplication::clipboard()->setText(rest.section(u' ', 1));
        QVERIFY(m_page->PasteHex());
      } else if (verb == QStringLiteral("undo")) {
        QVERIFY(m_page->Undo());
      } else if (verb == QStringLiteral("redo")) {
        QVERIFY(m_page->Redo());
      } else {
        m_fixture->dialogs.saveNames = {m_fixture->filePath(QStringLiteral("saved.bin"))};
        Find<QPushButton>(m_fixture->window(), "Button3")->click();
      }
    }
  }

  // Row 0x40 of the counting image reads "@ABCDEFGHIJKLMNO".
  void asciiColumnFollowsEveryChange_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("ascii");
    QTest::newRow("typing") << QStringList{"type 40 7E"} << "~ABCDEFGHIJKLMNO";
    QTest::newRow("one digit typed") << QStringList{"type 4F 4"} << "@ABCDEFGHIJKLMN.";
    QTest::newRow("fill") << QStringList{"fill 41 42 00"} << "@..CDEFGHIJKLMNO";
    QTest::newRow("paste") << QStringList{"paste 44 5A 5B"} << "@ABCZ[FGHIJKLMNO";
    QTest::newRow("undo") << QStringList{"fill 41 4F 80", "undo"} << "@ABCDEFGHIJKLMNO";
    QTest::newRow("redo") << QStringList{"fill 41 4F 80", "undo", "redo"} << "@...............";
  }
  // Row 5 of the grid holds addresses 0x40-0x4F, and column 17 is its text column. Bytes 00, 04
  // and 80 each show as ".", as the expected rows show.
  void asciiColumnFollowsEveryChange() {
    QFETCH(QStringList, steps);
    runSteps(steps);
    QTEST(m_grid->cellText(17, 5), "ascii");
  }

  // The counting image saved first: an edit that puts a byte back as saved is no edit.
  void editsBackToTheSavedBytesAreNoEdits_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("edited");  // 0x12 marked, and the title's "*"
    QTest::newRow("typing undone") << QStringList{"type 12 7", "undo"} << false;
    QTest::newRow("typing redone") << QStringList{"type 12 7", "undo", "redo"} << true;
    QTest::newRow("the saved byte typed again")
        << QStringList{"type 12 7", "type 13 13", "type 12 12"} << false;
    QTest::newRow("a fill undone") << QStringList{"fill 10 1F 00", "undo"} << false;
    QTest::newRow("undone past a save") << QStringList{"type 12 7", "save", "undo"} << true;
    QTest::newRow("undone back to a save")
        << QStringList{"type 12 7", "save", "type 12 8", "undo"} << false;
  }
  // The leading save makes the counting image the saved reference. A byte is then unedited
  // whenever it equals that reference, however it got there, so both the mark on 0x12 and the
  // title's "*" must follow.
  void editsBackToTheSavedBytesAreNoEdits() {
    QFETCH(QStringList, steps);
    runSteps(QStringList{"save"} + steps);
    QTEST(m_page->IsEdited(3, 2), "edited");
    QTEST(m_fixture->window().windowTitle().startsWith(u'*'), "edited");
  }

  // "保存" saves the whole grid, "HEX/Sで保存" the writer page's range 0x10-0x1F, each in the
  // format of the name's extension; a record save of a name without one asks for the format.
  void savesFollowTheNamesExtension_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("answer");        // to the question of the format; -1 cancels
    QTest::addColumn<QByteArray>("start");  // of the file written; empty: none written
    QTest::addColumn<int>("size");          // 0: any
    QTest::newRow("保存 .hex") << "Button3"
                               << "a.hex" << -1 << QByteArray(":1000000000010203") << 0;
    QTest::newRow("保存 .s19") << "Button3"
                               << "a.s19" << -1 << QByteArray("S0") << 0;
    QTest::newRow("保存 .bin") << "Button3"
                               << "a.bin" << -1 << QByteArray("\0\1\2", 3) << 0x8001;
    QTest::newRow("保存 without extension") << "Button3"
                                            << "a" << -1 << QByteArray("\0\1\2", 3) << 0x8001;
    QTest::newRow("HEX/S .mot") << "SaveRecordsButton"
                                << "a.mot" << -1 << QByteArray("S0") << 0;
    QTest::newRow("HEX/S without extension, Intel HEX chosen")
        << "SaveRecordsButton"
        << "a" << int(kIntelHexItem) << QByteArray(":1000100010111213") << 0;
    QTest::newRow("HEX/S without extension, S-records chosen")
        << "SaveRecordsButton"
        << "a" << int(kSRecordItem) << QByteArray("S0") << 0;
    QTest::newRow("HEX/S without extension, cancelled") << "SaveRecordsButton"
                                                        << "a" << -1 << QByteArray() << 0;
  }
  // The format question is asked only for a record save of a name without a dot. A cancelled
  // question must write no file at all. The raw saves are 0x8001 bytes long, while the range
  // record save starts at address 0x0010, as in ":10001000".
  void savesFollowTheNamesExtension() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(int, answer);
    QFETCH(QByteArray, start);
    QFETCH(int, size);
    Tmain& w = m_fixture->window();
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0x10);
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x1F);
    const QString path = m_fixture->filePath(name);
    m_fixture->dialogs.saveNames = {path};
    if (answer >= 0) m_fixture->dialogs.recordFormatAnswers = {answer};
    Find<QPushButton>(w, button.toLatin1().constData())->click();
    QVERIFY(m_fixture->dialogs.errors.isEmpty());
    // Each row names just one of these two buttons, so "asked" is true only for the three
    // extensionless SaveRecordsButton rows.
    const bool asked = button == QStringLiteral("SaveRecordsButton") && !name.contains(u'.');
    QCOMPARE(m_fixture->dialogs.questions.size(), asked ? 1 : 0);
    const QByteArray written = WindowFixture::readFile(path);
    QVERIFY2(written.startsWith(start), written.left(40).constData());
    QCOMPARE(QFile::exists(path), !start.isEmpty());
    if (size > 0) QCOMPARE(written.size(), size);
    if (start.isEmpty()) {
      QCOMPARE(m_page->CursorText(), QStringLiteral("中止しました"));
      return;
    }
    QVERIFY(w.Log().Entries().back().text.startsWith(QStringLiteral("保存しました: ") + path));
  }
};

}  // namespace romwriter

// Qt Test's main creates the application and runs each private slot in turn, calling init before
// it and cleanup after it. Every test therefore starts from a newly opened window holding the
// counting image.
QTEST_MAIN(romwriter::EditorToolsTest)
#include "editor_tools_test.moc"
