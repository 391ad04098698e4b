#include "ui/log_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <numeric>
#include <vector>

namespace romwriter {
namespace {

QByteArray Read(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A file of `size` bytes, then one line of 10 bytes with its line feed (three characters of
// three bytes each in UTF-8): whether it still fits.
struct RotationCase {
  std::int64_t size;
  bool rotated;
};

class LogFileRotationTest : public testing::TestWithParam<RotationCase> {};

TEST_P(LogFileRotationTest, MovesAFullFileAsideBeforeTheLineThatWouldPassTheLimit) {
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("romwriter.log"));
  const QByteArray old(GetParam().size, 'x');
  Write(path, old);
  Write(path + QStringLiteral(".1"), "older still");
  LogFile log(path);
  ASSERT_TRUE(log.Append(QStringLiteral("新しい")));
  if (GetParam().rotated) {
    EXPECT_EQ(Read(path), "新しい\n");
    EXPECT_EQ(Read(path + QStringLiteral(".1")), old);
  } else {
    EXPECT_EQ(Read(path), old + "新しい\n");
    EXPECT_EQ(Read(path + QStringLiteral(".1")), "older still");
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LogFileRotationTest,
                         testing::Values(RotationCase{0, false},
                                         RotationCase{LogFile::kRotateBytes - 11, false},
                                         RotationCase{LogFile::kRotateBytes - 10, false},
                                         RotationCase{LogFile::kRotateBytes - 9, true},
                                         RotationCase{LogFile::kRotateBytes, true}));

TEST(LogFileTest, MakesItsFolderAndSaysWhenItCannotWrite) {
  const QTemporaryDir dir;
  LogFile log(dir.filePath(QStringLiteral("new/folder/romwriter.log")));
  ASSERT_TRUE(log.Append(QStringLiteral("a")));
  ASSERT_TRUE(log.Append(QStringLiteral("b")));
  EXPECT_EQ(Read(log.Path()), "a\nb\n");

  Write(dir.filePath(QStringLiteral("plain")), "a file, not a folder");
  EXPECT_FALSE(LogFile(dir.filePath(QStringLiteral("plain/romwriter.log"))).Append("x"));
}

// A pipe would block the window, a device swallow the log; a link planted by another user in a
// folder everyone may write to (only root can plant one for the test) would steer the lines
// into a file of the user's own.
TEST(LogFileTest, WritesOnlyARegularFileOfItsOwn) {
  const QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("fifo.log"));
  ASSERT_EQ(::mkfifo(fifo.toUtf8().constData(), 0600), 0);
  std::vector<QString> refused = {fifo, dir.path(), QStringLiteral("/dev/null")};
  const QString secret = dir.filePath(QStringLiteral("secret"));
  Write(secret, "secret\n");
  const QString shared = dir.filePath(QStringLiteral("shared"));
  if (::geteuid() == 0 && QDir().mkdir(shared) &&
      ::chmod(shared.toUtf8().constData(), 01777) == 0) {
    const QString link = shared + QStringLiteral("/romwriter.log");
    const QString dangling = shared + QStringLiteral("/dangling.log");
    QFile::link(secret, link);
    QFile::link(dir.filePath(QStringLiteral("created")), dangling);
    for (const QString& planted : {link, dangling}) {
      ASSERT_EQ(::lchown(planted.toUtf8().constData(), 65534, 65534), 0);
      refused.push_back(planted);
    }
  }
  for (const QString& path : refused) {
    EXPECT_FALSE(LogFile(path).Append(QStringLiteral("line"))) << path.toStdString();
  }
  EXPECT_EQ(Read(secret), "secret\n");
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("created"))));
}

// Several windows on one log, each appending as fast as it can while the file is moved aside
// hundreds of times under them: every line is written, whole, and what the two files keep of
// each window is its last lines without a gap or a line twice.
TEST(LogFileTest, WindowsSharingTheLogLoseNoLineWhenItIsMovedAside) {
  constexpr int kProcesses = 4;
  constexpr int kLinesEach = 10000;
  constexpr std::int64_t kRotateBytes = 4096;
  const QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("romwriter.log"));
  const auto lineOf = [](int process, int i) {
    return QStringLiteral("%1 %2").arg(process).arg(i, 6, 10, QLatin1Char('0'));
  };
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LogFile log(path, kRotateBytes);
      int failed = 0;
      for (int i = 0; i < kLinesEach; ++i) failed += log.Append(lineOf(p, i)) ? 0 : 1;
      ::_exit(failed == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a line was not written";
  }

  const QByteArray kept = Read(path + QStringLiteral(".1")) + Read(path);
  EXPECT_GE(kept.size(), kRotateBytes);
  std::vector<std::vector<int>> numbers(kProcesses);
  for (const QByteArray& line : kept.split('\n')) {
    if (line.isEmpty()) continue;
    const QList<QByteArray> fields = line.split(' ');
    ASSERT_EQ(fields.size(), 2) << line.constData();
    numbers.at(fields[0].toUInt()).push_back(fields[1].toInt());
  }
  // A window that ended early may have all its lines moved away; one that has any kept has its
  // last ones, since the oldest file is the one given up.
  for (int p = 0; p < kProcesses; ++p) {
    if (numbers[p].empty()) continue;
    std::vector<int> sorted = numbers[p];
    std::sort(sorted.begin(), sorted.end());
    const int first = sorted.front();
    std::vector<int> suffix(kLinesEach - first);
    std::iota(suffix.begin(), suffix.end(), first);
    EXPECT_EQ(sorted, suffix) << "window " << p << ": a line is missing or there twice";
  }
}

}  // namespace
}  // namespace romwriter
