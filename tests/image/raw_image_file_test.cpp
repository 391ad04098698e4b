#include "image/raw_image_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "temp_dir.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;

ImageBuffer Pattern() {
  ImageBuffer image;
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 1);
  image[0x8000] = 0x55;
  return image;
}

std::string AsBytes(const ImageBuffer& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

std::size_t EntriesIn(const fs::path& folder) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

TEST(RawImageFileTest, WritesTheWholeBufferAndReadsItBack) {
  test::TempDir dir;
  const std::string file = dir.File("rom.bin");
  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));

  auto opened = InputFile::Open(file);
  ASSERT_TRUE(std::holds_alternative<InputFile>(opened));
  ImageBuffer image;
  image.fill(0xFF);
  EXPECT_EQ(ReadRawImage(std::get<InputFile>(opened), image), std::nullopt);
  EXPECT_EQ(image, Pattern());  // the byte at 0x8000 included
}

TEST(RawImageFileTest, ReplacesALongerFileAndKeepsItsPermissions) {
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", std::string(50000, 'x'));
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(RawImageFileTest, WritingThroughALinkReplacesTheFileItNames) {
  test::TempDir dir;
  const std::string target = dir.Write("target.bin", "old");
  const std::string link = dir.File("link.bin");
  fs::create_symlink(target, link);
  ASSERT_EQ(WriteRawImageFile(link, Pattern()), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(test::ReadBytes(target), AsBytes(Pattern()));
}

TEST(RawImageFileTest, DevicesAreWrittenInPlace) {
  EXPECT_EQ(WriteRawImageFile("/dev/null", Pattern()), std::nullopt);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(RawImageFileTest, NamesThatCannotBeWrittenAreReported) {
  test::TempDir dir;
  EXPECT_EQ(WriteRawImageFile(dir.File("absent-folder/rom.bin"), Pattern()),
            IoError{kIoBadFileName});
  EXPECT_EQ(WriteRawImageFile(dir.path().string(), Pattern()), IoError{kIoAccessDenied});
  EXPECT_EQ(EntriesIn(dir.path()), 0u);
}

TEST(RawImageFileTest, ReadOnlyFileIsRefusedNotReplaced) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write to read-only files";
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "keep");
  fs::permissions(file, fs::perms::owner_read);
  EXPECT_EQ(WriteRawImageFile(file, Pattern()), IoError{kIoAccessDenied});
  EXPECT_EQ(test::ReadBytes(file), "keep");
}

TEST(RawImageFileTest, FileInAFolderThatTakesNoNewFilesIsRewrittenInPlace) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may create files in read-only folders";
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "old");
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::optional<IoError> error = WriteRawImageFile(file, Pattern());
  fs::permissions(dir.path(), fs::perms::owner_all);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));
}

// A save that fails half way (here: the file size limit, as a full disk would) must leave
// the file that was there as it was, and leave nothing else behind.
TEST(RawImageFileTest, FailedWriteLeavesTheExistingFileUntouched) {
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "previous image");
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 1000;
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::optional<IoError> error = WriteRawImageFile(file, Pattern());
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(error, IoError{EFBIG});
  EXPECT_EQ(test::ReadBytes(file), "previous image");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace romwriter
