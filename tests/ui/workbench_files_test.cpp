// Files handed to the window: dropped, picked from the recent files, saved as records.

#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

#include "image/image_loader.h"
#include "window_fixture.h"

namespace romwriter {

// Drives the main window through the ways a file reaches it. A simulated drag and drop sets the
// image file name, the format button and the recent-file list. The recent-file list is checked to
// keep eight paths, to move a re-chosen path to the front, and to come back after a close and
// reopen through the settings file. The save-records button is checked to write the spin-edit
// range, grid edits included, as records that the loader reads back. Each test builds its own
// WindowFixture, which gives the file paths, the settings file and the scripted dialogs.
constexpr int kEditorPage = 1;

// Drops the URLs on the window as a file manager would: the enter, then the drop.
bool Drop(Tmain& w, const QList<QUrl>& urls) {
  // Both events keep a pointer to this stack object, so it has to outlive both sendEvent calls.
  QMimeData data;
  data.setUrls(urls);
  const QPoint centre = w.rect().center();
  QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &enter);
  // A refused enter ends the gesture here, so the window never sees a drop it did not accept.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(centre), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&w, &drop);
  // True only when both the enter and the drop were accepted.
  return drop.isAccepted();
}

class WorkbenchFilesTest : public QObject {
  Q_OBJECT

 private slots:
  // The format column is the id the radio group should have checked, chosen from the extension:
  // .hex 0, .mot 1, .bin 2.
  void droppedFileBecomesTheImageFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("intel hex") << "image.hex" << 0;
    QTest::newRow("s-record") << "image.mot" << 1;
    QTest::newRow("raw") << "image.bin" << 2;
  }
  void droppedFileBecomesTheImageFile() {
    QFETCH(QString, name);
    QFETCH(int, format);
    WindowFixture fixture;
    Tmain& w = fixture.open();
    const QString path = fixture.filePath(name);
    QVERIFY(Drop(w, {QUrl::fromLocalFile(path)}));
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), path);
    QCOMPARE(RadioGroupItems(w)->checkedId(), format);
    // The list holds just this path, so a fresh fixture starts with no recent files.
    QCOMPARE(w.RecentFiles(), QStringList{path});
  }

  void dropOfTwoFilesOrARemoteOneIsRefused() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    // Taken before the refused drops, so the last check proves that neither drop changed the file
    // name.
    const QString before = Find<QLineEdit>(w, "Edit1")->text();
    // Two local files in one drop are refused as a whole; the window does not take the first one.
    QVERIFY(!Drop(w, {QUrl::fromLocalFile(fixture.filePath("a.hex")),
                      QUrl::fromLocalFile(fixture.filePath("b.hex"))}));
    QVERIFY(!Drop(w, {QUrl(QStringLiteral("https://example.invalid/a.hex"))}));
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), before);
  }

  void recentFilesLastAcrossARestart() {
    WindowFixture fixture;
    // Mirrors the expected recent list, newest first.
    QStringList chosen;
    {
      Tmain& w = fixture.open();
      for (int i = 1; i <= 10; ++i) {
        // Prepending keeps the newest path at index 0, so after the loop this holds image10 down
        // to image1.
        chosen.prepend(fixture.filePath(QStringLiteral("image%1.hex").arg(i)));
        w.ChooseImageFile(chosen.front());
      }
      w.ChooseImageFile(chosen[3]);  // again: moves to the front, not listed twice
      // chosen[3] is image7, so the order becomes image7, image10, image9, image8, image6 and so
      // on.
      chosen.move(3, 0);
      // The list has to reach the settings file by this close. The block also ends this window
      // before a second one opens.
      QVERIFY(w.FormClose());
    }
    Tmain& w = fixture.open();
    // Only eight survive: of the ten, image2 and image1 drop off the end.
    QCOMPARE(w.RecentFiles(), chosen.mid(0, 8));
    QList<QAction*> items = Find<QToolButton>(w, "RecentFilesButton")->menu()->actions();
    QCOMPARE(items.size(), 8);
    // The third menu item is chosen[2], which is image9.
    items[2]->trigger();
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), chosen[2]);
    // The window's own keys are untouched by the list.
    const QByteArray settings = WindowFixture::readFile(fixture.settingsPath());
    QVERIFY(settings.contains("[RecentFiles]"));
    QVERIFY(settings.contains("[TEVO-ROMWRITER]"));
  }

  // The .s name goes with format 1, the same id that is passed to the loader below.
  void savesTheRangeAsRecordsThatLoadBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::newRow("intel hex") << "saved.hex" << 0;
    QTest::newRow("s-record") << "saved.s" << 1;
  }
  void savesTheRangeAsRecordsThatLoadBack() {
    QFETCH(QString, name);
    QFETCH(int, format);
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0x10);
    // An inclusive range of 0x10 to 0x21, which is 18 bytes.
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x21);
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    // Column 1, row 2 is address 0x10: row 1 holds 0x00 to 0x0F, and column 0 holds the addresses.
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 2);
    TypeKeys("12AB");  // 0x10 and 0x11, edited in the grid but not yet in the buffer
    const QString saved = fixture.filePath(name);
    fixture.dialogs.saveNames = {saved};
    Find<QPushButton>(w, "SaveRecordsButton")->click();
    QVERIFY(fixture.dialogs.errors.isEmpty());

    // The buffer is zero-filled, so any 0xFF read back must come from the file.
    ImageBuffer loaded{};
    LoadSummary summary;
    QCOMPARE(LoadImageFile(
                 saved.toStdString(), format, loaded, [](const std::string&) {}, &summary)
                 .status,
             LoadResult::Status::Loaded);
    // The records cover exactly the chosen range, no more and no less.
    QCOMPARE(summary.Lowest(), std::optional<std::int64_t>(0x10));
    QCOMPARE(summary.Highest(), std::optional<std::int64_t>(0x21));
    QCOMPARE(loaded[0x10], 0x12);
    QCOMPARE(loaded[0x11], 0xAB);
    // The window never touched 0x21, so it keeps the erased 0xFF, and it is still saved because
    // the whole range is written.
    QCOMPARE(loaded[0x21], 0xFF);
  }

  void aRangeThatIsEmptyIsNotSaved() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<SpinEdit>(w, "SpinEdit1")->setValue(0x20);
    // The start is above the end, so the range is empty.
    Find<SpinEdit>(w, "SpinEdit2")->setValue(0x10);
    const QString saved = fixture.filePath(QStringLiteral("none.hex"));
    fixture.dialogs.saveNames = {saved};
    Find<QPushButton>(w, "SaveRecordsButton")->click();
    // Exactly one error box is shown, and no file is created.
    QCOMPARE(fixture.dialogs.errors.size(), 1);
    QVERIFY(!QFile::exists(saved));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::WorkbenchFilesTest)
#include "workbench_files_test.moc"
