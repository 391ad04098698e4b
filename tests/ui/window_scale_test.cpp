// The window and the production dialog on a small screen at a given scale: 1280×800 at 1×, and
// 1600×1000 at 2× (run twice by CTest). Each fits the screen, the status line and "次のチップ"
// are on it, a long status message does not widen the window, and the rows under the sums line
// stay where they are when it takes its second line. The offscreen platform plays the screen.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "ui/dialogs.h"
#include "window_fixture.h"

namespace romwriter {

// What a window manager adds around a window: its frame and title bar.
const QSize kFrameAllowance(20, 40);

class WindowScaleTest : public QObject {
  Q_OBJECT

 private:
  static QSize Available() { return QGuiApplication::primaryScreen()->availableGeometry().size(); }

  // The whole of `control` lies inside `window`'s client area and shows.
  static bool OnTheWindow(const QWidget& window, const QWidget& control) {
    const QRect placed(control.mapTo(&window, QPoint(0, 0)), control.size());
    return control.isVisible() && window.rect().contains(placed);
  }

  static void FitsTheScreen(const QWidget& window) {
    const QSize available = Available();
    const QSize smallest = window.minimumSizeHint().expandedTo(window.minimumSize());
    QVERIFY2((smallest + kFrameAllowance).boundedTo(available) == smallest + kFrameAllowance,
             qPrintable(QStringLiteral("%1×%2 on %3×%4")
                            .arg(smallest.width())
                            .arg(smallest.height())
                            .arg(available.width())
                            .arg(available.height())));
    QVERIFY((window.size() + kFrameAllowance).boundedTo(available) ==
            window.size() + kFrameAllowance);
  }

 private slots:
  void windowFitsWithItsStatusLine_data() {
    QTest::addColumn<bool>("demo");
    QTest::newRow("writers on serial ports") << false;
    // The demo's banner takes two lines more.
    QTest::newRow("demo") << true;
  }

  void windowFitsWithItsStatusLine() {
    QFETCH(bool, demo);
    WindowFixture fixture;
    Tmain& w = fixture.open([demo](Tmain& window) {
      if (demo) window.UseDemoPorts({QStringLiteral("/dev/pts/90"), QStringLiteral("/dev/pts/91")});
    });
    FitsTheScreen(w);
    QVERIFY(OnTheWindow(w, *Find<QStatusBar>(w, "StatusBar1")));
    // Where the screen has the room, the window takes it and nothing scrolls.
    if (w.height() + kFrameAllowance.height() < Available().height()) {
      QVERIFY(!Find<QScrollArea>(w, "WriterPageScrollArea")->verticalScrollBar()->isVisible());
    }

    const QSize before = w.size();
    const int smallestWidth = w.minimumSizeHint().width();
    w.ShowStatus(std::string(600, 'x') + " " + std::string(600, 'y'));
    QApplication::processEvents();
    QCOMPARE(w.size(), before);
    QCOMPARE(w.minimumSizeHint().width(), smallestWidth);
  }

  void rowsStayWhenTheSumsLineTakesItsSecondLine() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    const QWidget* below = Find<QWidget>(w, "RadioGroup1");
    QTRY_VERIFY(below->y() > 0);
    const int y = below->y();
    // The named file is not in the buffer: the line under the sums says so.
    Find<QLineEdit>(w, "Edit1")->setText(QStringLiteral("/data/monitor.hex"));
    QVERIFY(Find<QLabel>(w, "Label12")->text().contains(u'\n'));
    QApplication::processEvents();
    QCOMPARE(below->y(), y);
  }

  // The key list is longer than a small screen at twice the scale: its box scrolls, its OK
  // button on the screen.
  void keyListFitsWithItsButton() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    MenuItem(w, "HelpMenu", QStringLiteral("キー操作"))->trigger();
    QCOMPARE(fixture.dialogs.messages.size(), 1);
    bool checked = false;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      QVERIFY(box != nullptr);
      QVERIFY(QTest::qWaitForWindowExposed(box));
      FitsTheScreen(*box);
      const QList<QAbstractButton*> buttons = box->findChildren<QAbstractButton*>();
      QVERIFY(std::ranges::any_of(buttons, [&](const QAbstractButton* button) {
        return button->text().contains(QStringLiteral("OK")) && OnTheWindow(*box, *button);
      }));
      checked = true;
      box->close();
    });
    QtDialogs().showMessage(&w, QStringLiteral("romwriter"), fixture.dialogs.messages[0]);
    QVERIFY(checked);
  }

  void productionDialogFitsWithItsButtons() {
    WindowFixture fixture;
    Tmain& w = fixture.open();
    QDialog* dialog = w.OpenProductionDialog();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    FitsTheScreen(*dialog);
    QVERIFY(OnTheWindow(*dialog, *Find<QPushButton>(*dialog, "NextChipButton")));
    QVERIFY(OnTheWindow(*dialog, *Find<QLabel>(*dialog, "RunSummaryLabel")));
    dialog->close();
  }
};

}  // namespace romwriter

// Usage: window_scale_test WIDTH HEIGHT SCALE [QtTest options]. The screen and the scale are
// set before the application exists, as a desktop sets them.
int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const QByteArray width = argv[1];
  const QByteArray height = argv[2];
  const QByteArray scale = argv[3];
  QTemporaryDir dir;
  const QString config = dir.filePath(QStringLiteral("screen.json"));
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly)) return 2;
  file.write("{\"screens\":[{\"name\":\"bench\",\"x\":0,\"y\":0,\"width\":" + width +
             ",\"height\":" + height + ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}");
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
  qputenv("QT_SCALE_FACTOR", scale);
  std::vector<char*> args{argv[0]};
  for (int i = 4; i < argc; ++i) args.push_back(argv[i]);
  int count = static_cast<int>(args.size());
  QApplication app(count, args.data());
  romwriter::WindowScaleTest test;
  return QTest::qExec(&test, count, args.data());
}

#include "window_scale_test.moc"
