// The menu bar, the buttons' tooltips, the focus after an operation and the demo's title.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

#include "ui/settings.h"
#include "window_fixture.h"

namespace romwriter {

// A port that cannot open: an operation fails at once, with its box.
const QString kNoPort = QStringLiteral("/nonexistent/ttyX");

class WindowMenusTest : public QObject {
  Q_OBJECT

 private slots:
  void writerMenuHoldsEveryOperationButton() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    for (const char* name : {"Button1", "Button2", "Button6", "Button7", "Button8", "Button9",
                             "Button11", "Button12", "Button13", "PortHelperButton"}) {
      const QString caption = Find<QPushButton>(w, name)->text();
      QVERIFY2(MenuItem(w, "WriterMenu", caption) != nullptr, name);
    }
  }

  // What it does, and whether it talks to the writer.
  void everyButtonHasATooltip() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    for (const QPushButton* button : w.findChildren<QPushButton*>()) {
      QVERIFY2(button->toolTip().contains(QStringLiteral("通信")),
               qPrintable(button->objectName()));
    }
    QVERIFY(!Find<QToolButton>(w, "RecentFilesButton")->toolTip().isEmpty());
    QVERIFY(!Find<QToolButton>(w, "EditMenuButton")->toolTip().isEmpty());
  }

  void menuItemsRunTheSameHandlersAsTheButtons() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(kNoPort);
    MenuItem(w, "WriterMenu", QStringLiteral("ROMのブランクチェック"))->trigger();
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages[0].startsWith(QStringLiteral("通信回線が開けません。")));

    fixture.dialogs.openNames = {QStringLiteral("/data/boot.hex")};
    MenuItem(w, "FileMenu", QStringLiteral("イメージファイルを選択"))->trigger();
    QCOMPARE(Find<QLineEdit>(w, "Edit1")->text(), QStringLiteral("/data/boot.hex"));

    // An editor tool from the writer page turns to the editor first: there is nothing to undo.
    const int beeps = fixture.dialogs.beeps;
    MenuItem(w, "EditMenu", QStringLiteral("元に戻す"))->trigger();
    QCOMPARE(Find<QTabWidget>(w, "PageControl1")->currentIndex(), 1);
    QCOMPARE(fixture.dialogs.beeps, beeps + 1);
  }

  void operationItemsAreOffWhileAnOperationRuns() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    w.SetPageControlEnabled(false);
    for (const char* menu : {"FileMenu", "EditMenu", "WriterMenu"}) {
      for (const QAction* item : Find<QMenu>(w, menu)->actions()) {
        if (item->isSeparator() || item->text().startsWith(QStringLiteral("終了"))) continue;
        QVERIFY2(!item->isEnabled(), qPrintable(item->text()));
      }
    }
    QVERIFY(MenuItem(w, "FileMenu", QStringLiteral("終了"))->isEnabled());
    QVERIFY(MenuItem(w, "HelpMenu", QStringLiteral("キー操作"))->isEnabled());
    w.SetPageControlEnabled(true);
    QVERIFY(MenuItem(w, "WriterMenu", QStringLiteral("ROMのブランクチェック"))->isEnabled());
  }

  // The keys stand in a column of their own, each beside what it does, the writer's operations
  // among them; the About box shows the version the title shows.
  void helpShowsTheShortcutsAndTheVersion() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    MenuItem(w, "HelpMenu", QStringLiteral("キー操作"))->trigger();
    MenuItem(w, "HelpMenu", QStringLiteral("バージョン情報"))->trigger();
    QCOMPARE(fixture.dialogs.messages.size(), 2);
    const QString keys = fixture.dialogs.messages[0];
    for (const char* key : {"Ctrl+O", "Ctrl+S", "Ctrl+Q", "Ctrl+F", "Ctrl+G", "F3", "Ctrl+Z",
                            "Ctrl+Tab", "Ctrl+PgDown", "F1"}) {
      QVERIFY2(keys.contains(QString::fromLatin1(key)), key);
    }
    QVERIFY(keys.contains(QStringLiteral(
        "<tr><td style=\"padding-right: 16px\">Ctrl+B</td><td>ROMのブランクチェック</td></tr>")));
    QVERIFY(keys.contains(QStringLiteral("<td style=\"padding-right: 16px\">F5</td>")));
    QVERIFY(!keys.contains(u'\t'));
    // The log keeps the list as the box shows it, not its markup.
    QVERIFY(!w.Log().Text().contains(QStringLiteral("<td")));
    const QString version = w.windowTitle().section(QStringLiteral("Ver"), 1);
    QVERIFY(!version.isEmpty());
    QVERIFY2(fixture.dialogs.messages[1].contains(QStringLiteral("Ver") + version),
             qPrintable(fixture.dialogs.messages[1]));
  }

  // Every operation of the writer menu has its letter and a key of its own, and the key runs it.
  void writerMenuItemsHaveMnemonicsAndShortcuts() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    QSet<QString> letters;
    for (const QAction* item : Find<QMenu>(w, "WriterMenu")->actions()) {
      if (item->isSeparator()) continue;
      const QRegularExpressionMatch mark =
          QRegularExpression(QStringLiteral("\\(&(.)\\)")).match(item->text());
      QVERIFY2(mark.hasMatch(), qPrintable(item->text()));
      QVERIFY2(!letters.contains(mark.captured(1)), qPrintable(item->text()));
      letters << mark.captured(1);
      if (!item->text().startsWith(QStringLiteral("ポート確認"))) {
        QVERIFY2(!item->shortcut().isEmpty(), qPrintable(item->text()));
      }
    }
    Find<QComboBox>(w, "ComboBox1")->setEditText(kNoPort);
    QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QVERIFY(fixture.dialogs.messages[0].startsWith(QStringLiteral("通信回線が開けません。")));
  }

  // A click leaves the focus where the user was, so Enter afterwards does not run the
  // operation again.
  void clickedOperationButtonLeavesTheFocusWhereTheUserWas() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(kNoPort);
    auto* fileName = Find<QLineEdit>(w, "Edit1");
    fileName->setFocus();
    QTest::mouseClick(Find<QPushButton>(w, "Button12"), Qt::LeftButton);
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    QCOMPARE(QApplication::focusWidget(), fileName);
  }

  // The language is chosen once a process: the choice is kept in the settings file for the
  // next start, the box says so, and choosing what is already chosen says nothing.
  void languageChoiceIsKeptForTheNextStart() {
    WindowFixture fixture;
    {
      Tmain& w = fixture.open();
      QAction* automatic = MenuItem(w, "LanguageMenu", QStringLiteral("自動"));
      QVERIFY(automatic->isChecked());
      automatic->trigger();
      QVERIFY(fixture.dialogs.messages.isEmpty());
      QAction* english = MenuItem(w, "LanguageMenu", QStringLiteral("English"));
      english->trigger();
      QVERIFY(english->isChecked());
      QCOMPARE(fixture.dialogs.messages,
               QStringList{QStringLiteral("表示の言語は次に起動したときから変わります。")});
      QVERIFY(w.close());
    }
    QCOMPARE(ReadSettings(fixture.settingsPath().toStdString()).language, Language::English);
    Tmain& reopened = fixture.open();
    QVERIFY(MenuItem(reopened, "LanguageMenu", QStringLiteral("English"))->isChecked());
    QVERIFY2(reopened.windowTitle().contains(QStringLiteral("ライター")),
             "the texts keep the language the process started in");
  }

  void demoModeSaysSoInTheTitleAndABanner() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    w.UseDemoPorts({QStringLiteral("/dev/pts/9")});
    QVERIFY(w.windowTitle().contains(QStringLiteral("模擬ライター")));
    QVERIFY(!w.windowTitle().contains(QStringLiteral("Windows版")));
    const auto* banner = Find<QLabel>(w, "DemoBanner");
    QVERIFY(banner->isVisible());
    QVERIFY(banner->text().contains(QStringLiteral("模擬ライター")));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::WindowMenusTest)
#include "window_menus_test.moc"
