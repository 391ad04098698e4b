#include "ui/log_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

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

}  // namespace
}  // namespace romwriter
