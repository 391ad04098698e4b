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
#include "window_fixture.h"

namespace romwriter {

constexpr int kEditorPage = 1;
constexpr int kWriterPage = 0;
constexpr std::size_t k2764Size = 0x2000;

class WriterButtonsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<VirtualWriter> m_writer;
  std::unique_ptr<WindowFixture> m_fixture;

  // The window, set to a 2764 (the shortest runs) on the virtual writer's port.
  Tmain& window() { return m_fixture->window(); }
  RecordingDialogs& dialogs() { return m_fixture->dialogs; }

 private slots:
  void init() {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
    QVERIFY2(created.writer != nullptr, created.error.c_str());
    m_writer = std::move(created.writer);
    m_writer->start();
    m_fixture = std::make_unique<WindowFixture>();
    Tmain& w = m_fixture->open();
    Find<QComboBox>(w, "ComboBox1")->setEditText(QString::fromStdString(m_writer->slavePath()));
    Find<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("2764"));
    w.ApplyRomType();
  }

  void cleanup() {
    m_fixture.reset();
    m_writer.reset();
  }

  void programsTheChipFromTheBufferAsEdited() {
    Tmain& w = window();
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kEditorPage);
    Find<StringGrid>(w, "StringGrid1")->setCurrentCell(1, 1);
    TypeKeys("1234");
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(kWriterPage);

    bool pageEnabledDuringRun = true;
    QTimer::singleShot(
        0, &w, [&] { pageEnabledDuringRun = Find<QTabWidget>(w, "PageControl1")->isEnabled(); });
    Find<QPushButton>(w, "Button2")->click();

    QCOMPARE(w.StatusText(), QStringLiteral("ROM書き込み完了"));
    QVERIFY(dialogs().messages.isEmpty());
    QVERIFY(dialogs().questions.isEmpty());
    QVERIFY2(!pageEnabledDuringRun, "the page control is disabled while the writer works");
    QVERIFY(Find<QTabWidget>(w, "PageControl1")->isEnabled());
    QVERIFY(!Find<QProgressBar>(w, "ProgressBar1")->isVisible());
    const std::vector<std::uint8_t> chip = m_writer->chip();
    QCOMPARE(chip[0], 0x12);
    QCOMPARE(chip[1], 0x34);
    QCOMPARE(chip[2], 0xFF);
    const std::vector<HeaderFields> headers = m_writer->headers();
    QVERIFY(!headers.empty());
    QCOMPARE(headers.front(), (HeaderFields{0x18, 0, 0x2000}));  // the blank check comes first
  }

  void notBlankChipAsksAndNoStopsTheRun() {
    Tmain& w = window();
    m_writer->fillChip(0x00);
    dialogs().answers = {false};
    Find<QPushButton>(w, "Button2")->click();
    QCOMPARE(dialogs().questions,
             QStringList{QStringLiteral("ＲＯＭが未消去状態ですが、強行しますか？")});
    QCOMPARE(m_writer->headers().size(), std::size_t{1});
    QCOMPARE(m_writer->chip()[0], 0x00);
  }

  void downloadFillsTheBufferAndTheEditorShowsIt() {
    Tmain& w = window();
    std::vector<std::uint8_t> image(k2764Size);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7);
    m_writer->setChip(image);

    Find<QPushButton>(w, "Button8")->click();

    QCOMPARE(w.StatusText(), QStringLiteral("受信完了"));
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
    const QString file = m_fixture->filePath(QStringLiteral("image.bin"));
    WindowFixture::writeFile(file, QByteArray(0x2000, '\x5A'));
    Find<QLineEdit>(w, "Edit1")->setText(file);
    Find<QPushButton>(w, "Button7")->click();
    QCOMPARE(w.StatusText(), QStringLiteral("転送完了"));
    QCOMPARE(m_writer->memory()[0x1FFF], 0x5A);
    QCOMPARE(Find<StringGrid>(w, "StringGrid1")->cellText(1, 1), QStringLiteral("5A"));
  }

  void uploadOfAMissingFileShowsTheErrorAndTouchesNoPort() {
    Tmain& w = window();
    Find<QLineEdit>(w, "Edit1")->setText(m_fixture->filePath(QStringLiteral("absent.bin")));
    Find<QPushButton>(w, "Button7")->click();
    QCOMPARE(dialogs().errors, QStringList{QStringLiteral("ファイルが見つかりません.")});
    QVERIFY(m_writer->headers().empty());
  }

  void blankCheckReportsBothAnswers() {
    Tmain& w = window();
    Find<QPushButton>(w, "Button12")->click();
    QCOMPARE(w.StatusText(), QStringLiteral("ＲＯＭは消去済みです"));
    QCOMPARE(dialogs().messages, QStringList{QStringLiteral("このROMは消去されています。")});
    QCOMPARE(dialogs().beeps, 1);
    QCOMPARE(dialogs().lastTitle, QStringLiteral("romwriter"));

    m_writer->setChip(std::vector<std::uint8_t>{0x00});
    Find<QPushButton>(w, "Button12")->click();
    QCOMPARE(w.StatusText(), QStringLiteral("ＲＯＭは未消去状態です"));
    QCOMPARE(dialogs().messages.last(), QStringLiteral("このROMは消去されていません。"));
  }

  void readIntoTheWriterThenCompare() {
    Tmain& w = window();
    m_writer->fillChip(0x42);
    Find<QPushButton>(w, "Button9")->click();
    QCOMPARE(w.StatusText(), QStringLiteral("読み取り完了"));
    Find<QPushButton>(w, "Button11")->click();
    QCOMPARE(w.StatusText(), QStringLiteral("内容一致"));
    QCOMPARE(dialogs().messages,
             (QStringList{QStringLiteral("ROMの内容をライター内に読み出しました。"),
                          QStringLiteral("ROMの内容とライターのデータは一致しています。")}));
  }

  void closingDuringARunSavesTheSettingsAndTheRunGoesOnToItsEnd() {
    Tmain& w = window();
    bool hiddenDuringRun = false;
    QTimer::singleShot(0, &w, [&] { hiddenDuringRun = w.close() && !w.isVisible(); });
    Find<QPushButton>(w, "Button8")->click();
    QVERIFY(hiddenDuringRun);
    QVERIFY(QFile::exists(m_fixture->settingsPath()));
    QCOMPARE(w.StatusText(), QStringLiteral("受信完了"));
  }

  void romTypePickAnnouncesTheChecksumQuery() {
    Tmain& w = window();
    PickFromList(Find<QComboBox>(w, "ComboBox2"), QStringLiteral("2864"));
    QVERIFY(m_writer->waitForCompletedCommands(1, std::chrono::seconds(2)));
    QCOMPARE(m_writer->headers(), (std::vector<HeaderFields>{{0x19, 0, 0x2000}}));
    PickFromList(Find<QComboBox>(w, "ComboBox2"), QStringLiteral("27256"));
    QVERIFY(m_writer->waitForCompletedCommands(2, std::chrono::seconds(2)));
    QCOMPARE(m_writer->headers().back(), (HeaderFields{0x39, 0, 0x8000}));
    QVERIFY(dialogs().messages.isEmpty());
    QCOMPARE(Find<SpinEdit>(w, "SpinEdit2")->text(), QStringLiteral("32767"));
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
