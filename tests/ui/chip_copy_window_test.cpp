// Copying a chip in the window, against the virtual writer on a pseudo-terminal: a chip read
// saved at the chip's size, loaded again and programmed onto a blank chip without a question;
// reads checked against each other; a smaller chip read as a larger type offered its own type.

#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>
#include <vector>

#include "ui/settings.h"
#include "virtualwriter/virtual_writer.h"
#include "writer_window_fixture.h"

namespace romwriter {

class ChipCopyWindowTest : public QObject, protected WriterWindowTestBase {
  Q_OBJECT

 private:
  // Bytes that use every data bit both ways, as code does.
  static std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
      bytes[i] = static_cast<std::uint8_t>(i * 29 + i / 256 + 7);
    }
    return bytes;
  }

  static QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
  }

  bool ChipHolds(const std::vector<std::uint8_t>& image) {
    const std::vector<std::uint8_t> chip = writer().chip();
    return std::equal(image.begin(), image.end(), chip.begin());
  }

 private slots:
  void init() {
    const std::string error = startBench();
    QVERIFY2(error.empty(), error.c_str());
  }
  void cleanup() { stopBench(); }

  void aChipReadSavedAtItsSizeProgramsABlankChip() {
    Tmain& w = window();
    const std::vector<std::uint8_t> original = Pattern(0x2000);
    writer().setChip(original);
    QVERIFY(RunButton(w, "Button8"));

    // The editor's page shows the buffer as read; its buttons save what it shows.
    Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(1);
    const QString copy = m_bench->window.filePath(QStringLiteral("copy.bin"));
    dialogs().saveNames = {copy};
    Find<QPushButton>(w, "SaveChipSizeButton")->click();
    QVERIFY2(dialogs().lastSaveStart.endsWith(QStringLiteral("2764.bin")),
             qPrintable(dialogs().lastSaveStart));
    QCOMPARE(WindowFixture::readFile(copy), Bytes(original));
    QVERIFY(!w.windowTitle().startsWith(u'*'));
    // "保存" keeps the whole buffer, which a read cleared beyond the chip: it programs too.
    const QString buffer = m_bench->window.filePath(QStringLiteral("buffer.bin"));
    dialogs().saveNames = {buffer};
    Find<QPushButton>(w, "Button3")->click();
    QCOMPARE(WindowFixture::readFile(buffer).size(), 0x8001);

    for (const QString& file : {copy, buffer}) {
      writer().fillChip(0xFF);
      Find<QTabWidget>(w, "PageControl1")->setCurrentIndex(0);
      Find<QLineEdit>(w, "Edit1")->setText(file);
      QVERIFY(RunButton(w, "Button1"));
      QCOMPARE(w.StatusText(), QStringLiteral("ROM書き込み完了"));
      QVERIFY2(dialogs().questions.isEmpty(), qPrintable(dialogs().questions.join(u'\n')));
      QVERIFY(ChipHolds(original));
    }
  }

  void readsThatDifferFailAndTheirNumberIsKept() {
    Tmain& w = window();
    writer().setChip(Pattern(0x2000));
    Find<QSpinBox>(w, "ChipReadsSpinBox")->setValue(2);
    writer().setFaults({.misreadOnce = WriterFaults::Misread{0x0123, 0x20}});
    QVERIFY(RunButton(w, "Button8"));
    QCOMPARE(w.StatusText(), QStringLiteral("読み出し不一致"));
    QCOMPARE(dialogs().messages.size(), 1);
    QVERIFY2(dialogs().messages.front().contains(QStringLiteral("0x0123")) &&
                 dialogs().messages.front().contains(QStringLiteral("D5（ピン 17）")),
             qPrintable(dialogs().messages.front()));

    QVERIFY(RunButton(w, "Button8"));  // the pin reads right now
    QVERIFY(w.StatusText().startsWith(QStringLiteral("ROMにはデータがあります")));
    dialogs().unsavedEditsAnswers = {UnsavedEditsChoice::Discard};
    QVERIFY(w.FormClose());
    QCOMPARE(ReadSettings(m_bench->window.settingsPath().toStdString()).chipReads, 2);
    QVERIFY(WindowFixture::readFile(m_bench->window.settingsPath()).contains("ChipReads=2"));
  }

  void aSmallerChipReadAsALargerTypeIsOfferedItsOwnType() {
    Tmain& w = window();
    std::vector<std::uint8_t> mirrored;
    for (int copy = 0; copy < 4; ++copy) {
      const std::vector<std::uint8_t> block = Pattern(0x2000);
      mirrored.insert(mirrored.end(), block.begin(), block.end());
    }
    writer().setChip(mirrored);
    Find<QComboBox>(w, "ComboBox2")->setEditText(QStringLiteral("27256"));
    w.ApplyRomType();
    QVERIFY(RunButton(w, "Button8"));
    QTRY_COMPARE(dialogs().questions.size(), 1);
    QVERIFY2(dialogs().questions.front().contains(QStringLiteral("2764 として読み直しますか")),
             qPrintable(dialogs().questions.front()));
    QVERIFY(dialogs().questionDefaults == std::vector{DefaultAnswer::Yes});
    QVERIFY(WaitForTheOperation(w));
    QCOMPARE(Find<QComboBox>(w, "ComboBox2")->currentText(), QStringLiteral("2764"));
    QCOMPARE(w.EndAddress(), 0x1FFF);
    const HeaderFields last = writer().headers().back();
    QCOMPARE(int{last.commandByte}, 0x19);  // the read's checksum query, as a 2764
    QCOMPARE(int{last.count}, 0x2000);
    QVERIFY(w.StatusText().startsWith(QStringLiteral("ROMにはデータがあります")));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::ChipCopyWindowTest)
#include "chip_copy_window_test.moc"
