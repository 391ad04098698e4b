// The window names what a load or a chip read put into the buffer, by the databases in use, on
// a line under the sums and in the log; "ROMデータベース…" lists them, adds a folder and keeps
// it in the settings file. The look-up runs on a thread of its own: the tests wait for its
// answer to show.

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <vector>

#include "identify/rom_digest.h"
#include "ui/rom_database_dialog.h"
#include "writer_window_fixture.h"

namespace romwriter {
namespace {

std::vector<std::uint8_t> MadeUpRom() {
  std::vector<std::uint8_t> rom(0x1000);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : rom) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<std::uint8_t>(state >> 24);
  }
  return rom;
}

const std::vector<std::uint8_t> kRom = MadeUpRom();
const QString kCrc = QString::fromStdString(Crc32Text(DigestOf(kRom).crc32));

QByteArray MameList() {
  return "<mame><machine name=\"pacman\"><description>Pac-Man</description><rom name=\"pacman.6e\" "
         "size=\"4096\" crc=\"" + kCrc.toLatin1() + "\" sha1=\"" +
         QByteArray::fromStdString(Sha1Text(DigestOf(kRom).sha1)) + "\"/></machine></mame>\n";
}

QByteArray Bytes(const std::vector<std::uint8_t>& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QString IdentityLine(const QWidget& window) {
  const auto* line = Find<QLabel>(window, "RomIdentityLabel");
  return line->isHidden() ? QString() : line->text();
}

bool LogHas(const Tmain& window, const QString& start) {
  for (const OperationLog::Entry& entry : window.Log().Entries()) {
    if (entry.text.startsWith(start)) return true;
  }
  return false;
}

}  // namespace

class RomIdentityWindowTest : public QObject, protected WriterWindowTestBase {
  Q_OBJECT

 private:
  QTemporaryDir m_home;
  QString userDatabases() const { return m_home.filePath(QStringLiteral("data/romwriter/databases")); }

  void loadFile(Tmain& w, const QByteArray& bytes) {
    const QString file = m_bench->window.filePath(QStringLiteral("chip.bin"));
    WindowFixture::writeFile(file, bytes);
    Find<QLineEdit>(w, "Edit1")->setText(file);
    Find<QPushButton>(w, "LoadButton")->click();
  }

 private slots:
  // The user's folders in a folder of the test's own; no MAME hash folder, whatever the
  // machine has.
  void initTestCase() {
    QVERIFY(m_home.isValid());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", m_home.filePath(QStringLiteral("cache")).toUtf8());
    qputenv("XDG_DATA_DIRS", m_home.filePath(QStringLiteral("system")).toUtf8());
  }
  void init() {
    QDir(userDatabases()).removeRecursively();
    const std::string error = startBench();
    QVERIFY2(error.empty(), error.c_str());
  }
  void cleanup() { stopBench(); }

  void aLoadIsNamed() {
    QVERIFY(QDir().mkpath(userDatabases()));
    WindowFixture::writeFile(userDatabases() + QStringLiteral("/mame.xml"), MameList());
    Tmain& w = window();
    loadFile(w, Bytes(kRom));
    QTRY_COMPARE(IdentityLine(w), QStringLiteral("一致: pacman / pacman.6e（CRC32 %1）").arg(kCrc));
    QVERIFY(LogHas(w, QStringLiteral("一致: pacman（Pac-Man） / pacman.6e: 4096バイト CRC32 ") + kCrc));
  }

  // A 2764 holding the ROM twice, as a 2732 in a 2764's socket reads.
  void aChipReadIsNamedWithItsShape() {
    QVERIFY(QDir().mkpath(userDatabases()));
    WindowFixture::writeFile(userDatabases() + QStringLiteral("/mame.xml"), MameList());
    std::vector<std::uint8_t> chip = kRom;
    chip.insert(chip.end(), kRom.begin(), kRom.end());
    writer().setChip(chip);
    Tmain& w = window();
    QVERIFY(RunButton(w, "Button8"));
    QTRY_COMPARE(IdentityLine(w),
                 QStringLiteral("一致: pacman / pacman.6e（CRC32 %1、ミラー×2）").arg(kCrc));
  }

  // An erased chip's read says so on the status line: the line of the load before it goes,
  // and no "no match" takes its place.
  void aBlankReadIsNotLookedUp() {
    QVERIFY(QDir().mkpath(userDatabases()));
    WindowFixture::writeFile(userDatabases() + QStringLiteral("/mame.xml"), MameList());
    Tmain& w = window();
    loadFile(w, Bytes(kRom));
    QTRY_VERIFY(IdentityLine(w).startsWith(QStringLiteral("一致: pacman")));
    writer().setChip(std::vector<std::uint8_t>(0x8000, 0xFF));
    QVERIFY(RunButton(w, "Button8"));
    QCOMPARE(IdentityLine(w), QString());
  }

  void noLineWithoutDatabases() {
    Tmain& w = window();
    loadFile(w, Bytes(kRom));
    QCOMPARE(IdentityLine(w), QString());
  }

  void theDialogAddsAFolderKeptInTheSettings() {
    const QString added = m_home.filePath(QStringLiteral("dats"));
    QVERIFY(QDir().mkpath(added));
    WindowFixture::writeFile(added + QStringLiteral("/mame.xml"), MameList());
    Tmain& w = window();
    auto* dialog = qobject_cast<RomDatabaseDialog*>(w.OpenRomDatabaseDialog());
    QVERIFY(dialog != nullptr);
    auto* list = Find<QTreeWidget>(*dialog, "DatabaseList");
    // The user's folder is not there yet: the list says where it would be.
    QTRY_VERIFY(!list->findItems(userDatabases(), Qt::MatchStartsWith, 1).isEmpty());

    dialogs().folderNames.push_back(added);
    Find<QPushButton>(*dialog, "AddDatabaseFolderButton")->click();
    QTRY_COMPARE(list->findItems(added, Qt::MatchExactly, 1).size(), 1);
    QTreeWidgetItem* row = list->findItems(added, Qt::MatchExactly, 1).front();
    QCOMPARE(row->text(3), QStringLiteral("1"));

    QSignalSpy surveyed(dialog, &RomDatabaseDialog::surveyed);
    Find<QPushButton>(*dialog, "RebuildIndexButton")->click();
    QVERIFY(surveyed.wait());
    QCOMPARE(list->findItems(added, Qt::MatchExactly, 1).size(), 1);

    loadFile(w, Bytes(kRom));
    QTRY_COMPARE(IdentityLine(w), QStringLiteral("一致: pacman / pacman.6e（CRC32 %1）").arg(kCrc));

    QVERIFY(w.close());
    QVERIFY(WindowFixture::readFile(m_bench->window.settingsPath())
                .contains("[RomDatabases]\r\nDatabase1=" + added.toUtf8()));

    // Taken out again, and the list stored shorter.
    Tmain& again = m_bench->window.open();
    dialog = qobject_cast<RomDatabaseDialog*>(again.OpenRomDatabaseDialog());
    list = Find<QTreeWidget>(*dialog, "DatabaseList");
    QTRY_COMPARE(list->findItems(added, Qt::MatchExactly, 1).size(), 1);
    list->setCurrentItem(list->findItems(added, Qt::MatchExactly, 1).front());
    Find<QPushButton>(*dialog, "RemoveDatabaseButton")->click();
    QTRY_VERIFY(list->findItems(added, Qt::MatchExactly, 1).isEmpty());
    QVERIFY(again.close());
    QVERIFY(!WindowFixture::readFile(m_bench->window.settingsPath()).contains("Database1=/"));
  }
};

}  // namespace romwriter

QTEST_MAIN(romwriter::RomIdentityWindowTest)
#include "rom_identity_window_test.moc"
