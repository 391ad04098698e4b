// The window's language: `romwriter --list-texts` run as its own process (the language is
// chosen once a process) under several locales and with the language kept in its settings file.
// The program runs from a copy in a temporary folder, so the settings file it reads is the
// test's own; the catalogs are found through a link beside it.

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "japanese_text.h"

namespace {

class WindowLanguageTest final : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    QVERIFY(dir.mkdir(QStringLiteral("bin")));
    QVERIFY(QFile::copy(QStringLiteral(ROMWRITER_PROGRAM), program()));
    QVERIFY(QFile::link(QStringLiteral(ROMWRITER_SHARE), dir.filePath(QStringLiteral("share"))));
  }

  void listsTextsInTheLanguage_data() {
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("language");  // LANGUAGE, unset when empty
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("english");
    const QByteArray none;
    // The key 表示言語 in Shift-JIS, in the section the window keeps its settings in.
    const QByteArray section =
        QByteArrayLiteral("[TEVO-ROMWRITER]\r\n\x95\x5C\x8E\xA6\x8C\xBE\x8C\xEA=");
    QTest::newRow("Japanese locale") << "ja_JP.UTF-8" << QString() << none << false;
    QTest::newRow("C locale") << "C" << QString() << none << false;
    QTest::newRow("English locale") << "en_US.UTF-8" << QString() << none << true;
    QTest::newRow("German locale, no catalog") << "de_DE.UTF-8" << QString() << none << true;
    QTest::newRow("English chosen, Japanese locale")
        << "ja_JP.UTF-8" << QString() << section + "en\r\n"
        << true;
    QTest::newRow("Japanese chosen, English locale")
        << "en_US.UTF-8" << QString() << section + "ja\r\n"
        << false;
    QTest::newRow("choice cleared, English locale")
        << "en_US.UTF-8" << QString() << section + "\r\n"
        << true;
    // gettext passes empty entries of LANGUAGE by.
    QTest::newRow("LANGUAGE of an empty entry, then ja") << "en_US.UTF-8"
                                                         << ":ja" << none << false;
    // The production dialog reads its number file when it is built: a pipe would hold it up.
    const QString pipe = QDir(m_dir.path()).filePath(QStringLiteral("next-serial"));
    QVERIFY(QFile::exists(pipe) || ::mkfifo(pipe.toUtf8().constData(), 0600) == 0);
    QTest::newRow("number file a pipe")
        << "ja_JP.UTF-8" << QString()
        << QByteArrayLiteral(
               "[TEVO-ROMWRITER]\r\n\x94\xd4\x8d\x86\x83\x74\x83\x40\x83\x43\x83\x8b=") +
               pipe.toUtf8() + "\r\n"
        << false;
  }

  void listsTextsInTheLanguage() {
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QByteArray, settings);
    QFETCH(bool, english);
    WriteSettings(settings);
    const QStringList texts = ListTexts(lang, language);
    QVERIFY(texts.size() > 50);
    if (english) {
      for (const QString& text : texts) QVERIFY2(!romwriter::HoldsJapanese(text), qPrintable(text));
      for (const char* shown : {"Check ports", "Verify after programming", "Buffer editor",
                                "Upload file and program chip", "Language", "Use this port"}) {
        QVERIFY2(texts.contains(QString::fromUtf8(shown)), shown);
      }
    } else {
      // Today's texts, byte for byte.
      for (const char* shown :
           {"ポート確認", "書き込み後に照合", "バッファ編集",
            "PCからライタにデータを転送しROMに書き込む", "TEVO-ROMライター制御ソフト Ver1.02",
            "言語", "English", "このポートを使う"}) {
        QVERIFY2(texts.contains(QString::fromUtf8(shown)), shown);
      }
    }
  }

 private:
  QString program() const { return QDir(m_dir.path()).filePath(QStringLiteral("bin/romwriter")); }

  void WriteSettings(const QByteArray& bytes) const {
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("bin/romwriter.ini"));
    QFile::remove(path);
    if (bytes.isEmpty()) return;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QStringList ListTexts(const QString& lang, const QString& language) const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name :
         {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
      environment.remove(QString::fromLatin1(name));
    }
    environment.insert(QStringLiteral("LANG"), lang);
    if (!language.isEmpty()) environment.insert(QStringLiteral("LANGUAGE"), language);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program(), {QStringLiteral("--list-texts")});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
      qWarning() << process.readAllStandardError();
      return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir m_dir;
};

}  // namespace

QTEST_GUILESS_MAIN(WindowLanguageTest)
#include "window_language_test.moc"
