/*
 * Checks the I/O error side of loading: the text for each error code, the period added for a
 * message box, the mapping from errno to the codes the box names, and the code InputFile::Open
 * gives for names that fail.
 */
#include "image/io_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "image/input_file.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

TEST(IoErrorTest, TextsFollowTheErrorTable) {
  EXPECT_EQ(IoErrorText(2), "ファイルが見つかりません");
  EXPECT_EQ(IoErrorText(3), "不正なファイル名です");
  EXPECT_EQ(IoErrorText(4), "オープンしたファイルが多すぎます");
  EXPECT_EQ(IoErrorText(5), "ファイルへのアクセスが拒否されました");
  // Codes outside the table show their number, negative ones too.
  EXPECT_EQ(IoErrorText(28), "I/O エラー (28)");
  EXPECT_EQ(IoErrorText(-7), "I/O エラー (-7)");
}

// In these cases '-', '.' and ')' get no period, while '/' and a Japanese ending do; an empty text
// stays empty.
TEST(IoErrorTest, BoxTextAddsAPeriodOnlyAfterACharacterAboveIt) {
  EXPECT_EQ(ErrorBoxText("ファイルが見つかりません"), "ファイルが見つかりません.");
  EXPECT_EQ(ErrorBoxText("I/O エラー (28)"), "I/O エラー (28)");
  EXPECT_EQ(ErrorBoxText("done."), "done.");
  EXPECT_EQ(ErrorBoxText("x/"), "x/.");
  EXPECT_EQ(ErrorBoxText("a-"), "a-");
  EXPECT_EQ(ErrorBoxText(""), "");
}

TEST(IoErrorTest, ErrnoValuesMapToTheCodesTheBoxNames) {
  const struct {
    int err;
    int code;
  } cases[] = {
      {ENOENT, 2},      {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EINVAL, 3}, {EMFILE, 4},
      {ENFILE, 4},      {EACCES, 5},  {EPERM, 5},        {EROFS, 5},  {EISDIR, 5},
      {ENOSPC, ENOSPC}, {EIO, 1117},  // errno's 5 would read as access denied
  };
  for (const auto& c : cases) EXPECT_EQ(IoErrorFromErrno(c.err).code, c.code) << c.err;
}

// Code 0 stands for an open that succeeded.
IoError OpenError(const std::string& fileName) {
  auto opened = InputFile::Open(fileName);
  const IoError* error = std::get_if<IoError>(&opened);
  return error ? *error : IoError{0};
}

TEST(IoErrorTest, OpeningTellsAMissingFileFromAMissingFolder) {
  test::TempDir dir;
  dir.Write("present.bin", "x");
  EXPECT_EQ(OpenError(dir.File("absent.bin")).code, kIoFileNotFound);
  EXPECT_EQ(OpenError(dir.File("no-such-folder/file.bin")).code, kIoBadFileName);
  // A plain file used as a folder, and a 5000-character name, both count as a bad name.
  EXPECT_EQ(OpenError(dir.File("present.bin/file.bin")).code, kIoBadFileName);
  EXPECT_EQ(OpenError(dir.File(std::string(5000, 'n'))).code, kIoBadFileName);
  EXPECT_EQ(OpenError(dir.File("present.bin")).code, 0);
}

}  // namespace
}  // namespace romwriter
