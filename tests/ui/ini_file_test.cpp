#include "ui/ini_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "ui/settings.h"

namespace romwriter {
namespace {

class IniFileTest : public testing::Test {
 protected:
  std::string PathOf(const char* name) const { return m_dir.filePath(name).toStdString(); }

  void WriteBytes(const std::string& path, const std::string& bytes) {
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  std::string ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
  }

  QTemporaryDir m_dir;
};

// "通信ポート" and "ＲＯＭタイプ" as CP932 bytes.
const std::string kPortKeyBytes = "\x92\xCA\x90\x4D\x83\x7C\x81\x5B\x83\x67";
const std::string kRomTypeKeyBytes = "\x82\x71\x82\x6E\x82\x6C\x83\x5E\x83\x43\x83\x76";
const std::string kFileNameKeyBytes = "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC";

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheFallback) {
  const std::string path = PathOf("settings.ini");
  EXPECT_EQ(IniFile(path).readString("S", "k", "fallback"), "fallback");
  WriteBytes(path, "[Other]\r\nk=1\r\n[S]\r\nj=2\r\n");
  EXPECT_EQ(IniFile(path).readString("S", "k", "fallback"), "fallback");
  EXPECT_EQ(IniFile(path).readString("Nope", "j", "x"), "x");
  EXPECT_EQ(IniFile(path).readString("s", "J", "x"), "2") << "names match without letter case";
}

TEST_F(IniFileTest, WritingCreatesTheFileAndSectionWithCp932NamesAndCrLfLines) {
  const std::string path = PathOf("romwriter.ini");
  ASSERT_EQ(WriteSettings(path, Settings{"COM3", "2764", "/tmp/イメージ.hex"}), std::nullopt);
  EXPECT_EQ(ReadBytes(path), "[TEVO-ROMWRITER]\r\n" + kPortKeyBytes + "=COM3\r\n" +
                                 kRomTypeKeyBytes + "=2764\r\n" + kFileNameKeyBytes +
                                 "=/tmp/\x83\x43\x83\x81\x81\x5B\x83\x57.hex\r\n");
  const Settings read = ReadSettings(path);
  EXPECT_EQ(read.portName, "COM3");
  EXPECT_EQ(read.romType, "2764");
  EXPECT_EQ(read.fileName, "/tmp/イメージ.hex");
}

// "書き込み後に照合" is kept in a section of its own once it has been set, and a file that
// never had it gets none.
TEST_F(IniFileTest, VerifyAfterProgrammingIsWrittenOnceSet) {
  const std::string path = PathOf("romwriter.ini");
  Settings settings{"COM3", "2764", ""};
  ASSERT_EQ(WriteSettings(path, settings), std::nullopt);
  EXPECT_EQ(ReadBytes(path).find("WriterPage"), std::string::npos);
  EXPECT_FALSE(ReadSettings(path).verifyAfterProgramming);
  settings.verifyAfterProgramming = true;
  ASSERT_EQ(WriteSettings(path, settings), std::nullopt);
  EXPECT_NE(ReadBytes(path).find("[WriterPage]\r\nVerifyAfterProgramming=1\r\n"),
            std::string::npos);
  EXPECT_TRUE(ReadSettings(path).verifyAfterProgramming);
  settings.verifyAfterProgramming = false;
  ASSERT_EQ(WriteSettings(path, settings), std::nullopt);
  EXPECT_NE(ReadBytes(path).find("VerifyAfterProgramming=0"), std::string::npos);
  EXPECT_FALSE(ReadSettings(path).verifyAfterProgramming);
}

// The window's language, chosen in its menu, under "表示言語" in the settings' own section:
// written once chosen, read back as chosen, and blank (the locale's language) when the choice
// is taken back. A value the program does not know also follows the locale.
TEST_F(IniFileTest, LanguageChoiceIsWrittenOnceChosenAndReadBack) {
  const std::string path = PathOf("romwriter.ini");
  const std::string languageKeyBytes = "\x95\x5C\x8E\xA6\x8C\xBE\x8C\xEA";
  Settings settings{"COM3", "2764", ""};
  ASSERT_EQ(WriteSettings(path, settings), std::nullopt);
  EXPECT_EQ(ReadBytes(path).find(languageKeyBytes), std::string::npos);
  EXPECT_EQ(ReadSettings(path).language, std::nullopt);
  for (const auto& [language, value] : {std::pair(Language::English, "=en\r\n"),
                                        std::pair(Language::Japanese, "=ja\r\n")}) {
    settings.language = language;
    ASSERT_EQ(WriteSettings(path, settings), std::nullopt);
    EXPECT_NE(ReadBytes(path).find(kFileNameKeyBytes + "=\r\n" + languageKeyBytes + value),
              std::string::npos);
    EXPECT_EQ(ReadSettings(path).language, language);
  }
  settings.language.reset();
  ASSERT_EQ(WriteSettings(path, settings), std::nullopt);
  EXPECT_NE(ReadBytes(path).find(languageKeyBytes + "=\r\n"), std::string::npos);
  EXPECT_EQ(ReadSettings(path).language, std::nullopt);
  WriteBytes(path, "[TEVO-ROMWRITER]\r\n" + languageKeyBytes + "=fr\r\n");
  EXPECT_EQ(ReadSettings(path).language, std::nullopt);
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLineAndReplacesOrAddsTheKeyInItsSection) {
  const std::string path = PathOf("settings.ini");
  WriteBytes(path, "; comment\n[A]\nx = 1\n\n[B]\ny=2\n[C]\nz=3");
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("A", "x", "10"));
  ASSERT_TRUE(ini.writeString("B", "new", "v"));
  ASSERT_TRUE(ini.writeString("C", "w", "4"));
  EXPECT_EQ(ReadBytes(path), "; comment\n[A]\nx=10\n\n[B]\ny=2\nnew=v\r\n[C]\nz=3\r\nw=4\r\n");
}

TEST_F(IniFileTest, EmptyValueKeepsTheKeyAndBlanksAroundValuesAreIgnored) {
  const std::string path = PathOf("settings.ini");
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("S", "k", ""));
  EXPECT_EQ(ini.readValue("S", "k"), std::optional<std::string>(""));
  WriteBytes(path, "[S]\r\nk =  spaced value \t\r\n");
  EXPECT_EQ(ini.readString("S", "k", "x"), "spaced value");
}

TEST_F(IniFileTest, ValueThatCp932CannotHoldIsKeptAsUtf8) {
  const std::string path = PathOf("settings.ini");
  IniFile ini(path);
  const std::string value = "/home/zoë/ROM ✓/a.bin";
  ASSERT_TRUE(ini.writeString("S", "file", value));
  EXPECT_EQ(ReadBytes(path), "[S]\r\nfile=" + value + "\r\n");
  EXPECT_EQ(ini.readString("S", "file", ""), value);
}

// A path cut short would name another file: a value longer than the Windows profile
// functions' 2,047 bytes comes back whole, also after a write of another key.
TEST_F(IniFileTest, LongValuesComeBackWhole) {
  const std::string path = PathOf("settings.ini");
  const std::string longPath = "/records/" + std::string(3000, 'A') + ".jsonl";
  IniFile ini(path);
  ASSERT_TRUE(ini.writeString("S", "record", longPath));
  ASSERT_TRUE(ini.writeString("S", "other", "x"));
  EXPECT_EQ(IniFile(path).readString("S", "record", ""), longPath);
}

TEST_F(IniFileTest, FailedWriteIsReportedAndLeavesNoFile) {
  // Root may write read-only files, so the write is made impossible by a missing folder and
  // by a folder standing where the file should be.
  EXPECT_FALSE(IniFile(PathOf("missing/settings.ini")).writeString("S", "k", "v"));
  const std::string folder = PathOf("folder.ini");
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
  EXPECT_FALSE(IniFile(folder).writeString("S", "k", "v"));
  EXPECT_EQ(IniFile(folder).readString("S", "k", "fallback"), "fallback");
}

// Bytes that are not Shift-JIS read as U+FFFD; written back unchanged, they stay the bytes
// they were, while a changed value is written as usual.
TEST_F(IniFileTest, ValueInBytesThatAreNotShiftJisIsWrittenBackByteForByte) {
  const std::string path = PathOf("romwriter.ini");
  const std::string oddName = "=/rom/\x81\x20\xFF\xA0\x80x.bin";
  const std::string file = "[TEVO-ROMWRITER]\r\n" + kPortKeyBytes + "=COM2\r\n" + kRomTypeKeyBytes +
                           "=2764\r\n" + kFileNameKeyBytes + oddName + "\r\n";
  WriteBytes(path, file);
  Settings read = ReadSettings(path);
  ASSERT_NE(read.fileName.find("\uFFFD"), std::string::npos) << read.fileName;
  ASSERT_EQ(WriteSettings(path, read), std::nullopt);
  EXPECT_EQ(ReadBytes(path), file);

  read.portName = "COM3";
  ASSERT_EQ(WriteSettings(path, read), std::nullopt);
  EXPECT_EQ(ReadBytes(path), "[TEVO-ROMWRITER]\r\n" + kPortKeyBytes + "=COM3\r\n" +
                                 kRomTypeKeyBytes + "=2764\r\n" + kFileNameKeyBytes + oddName +
                                 "\r\n");
}

// A pipe at the settings file's name would block the start-up until someone writes to it. It
// is neither read nor written: the defaults apply and the write is refused. Should the read
// block after all, the test opens the pipe's other end to free it, and fails.
TEST_F(IniFileTest, PipeAtTheSettingsFilesNameIsNeitherReadNorWritten) {
  const std::string path = PathOf("romwriter.ini");
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  auto bounded = [&](auto operation) {
    auto result = std::async(std::launch::async, operation);
    if (result.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
      ADD_FAILURE() << "blocked on the pipe";
      do {
        ::close(::open(path.c_str(), O_WRONLY | O_NONBLOCK));
        ::close(::open(path.c_str(), O_RDONLY | O_NONBLOCK));
      } while (result.wait_for(std::chrono::milliseconds(10)) == std::future_status::timeout);
    }
    return result.get();
  };
  const Settings read = bounded([&] { return ReadSettings(path); });
  EXPECT_EQ(read.portName, "COM1");
  EXPECT_EQ(read.romType, "27256");
  EXPECT_NE(bounded([&] { return WriteSettings(path, read); }), std::nullopt);
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A settings file over 1 MiB is not ours: reading it whole would cost seconds and hundreds of
// megabytes. It is neither read nor overwritten, and the reason can be shown; 1 MiB itself
// is still a settings file.
TEST_F(IniFileTest, FileOverOneMebibyteIsNeitherReadNorWritten) {
  const std::string path = PathOf("romwriter.ini");
  const std::string head = "[S]\r\nk=1\r\n";
  for (const std::size_t size : {std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
    const std::string bytes = head + std::string(size - head.size(), '\n');
    WriteBytes(path, bytes);
    IniFile ini(path);
    const bool tooLarge = size > (std::size_t{1} << 20);
    EXPECT_EQ(ini.readString("S", "k", "default"), tooLarge ? "default" : "1") << size;
    EXPECT_EQ(ini.writeString("S", "k", "2"), !tooLarge) << size;
    if (!tooLarge) continue;
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(ini.writeError(), "1 MiBを超えるファイルは設定ファイルとして扱いません");
    EXPECT_EQ(SettingsReadProblemText(path),
              path +
                  " を読めません（1 "
                  "MiBを超えるファイルは設定ファイルとして扱いません）。既定の設定で始めます");
  }
  EXPECT_EQ(SettingsReadProblemText(PathOf("none.ini")), std::nullopt);
}

TEST(SettingsPathTest, ReplacesTheProgramsExtensionOrAppendsOne) {
  EXPECT_EQ(SettingsPath("/opt/rom/romwriter"), "/opt/rom/romwriter.ini");
  EXPECT_EQ(SettingsPath("/opt/rom/romwriter.exe"), "/opt/rom/romwriter.ini");
  EXPECT_EQ(SettingsPath("/opt/rom/my.writer.bin"), "/opt/rom/my.writer.ini");
  EXPECT_EQ(SettingsPath("/opt/rom.d/romwriter"), "/opt/rom.d/romwriter.ini");
  EXPECT_EQ(SettingsWriteErrorText("/x/romwriter.ini"), "/x/romwriter.ini に書き込めません");
}

}  // namespace
}  // namespace romwriter
