// The raw image save on Windows: a new file beside the target, moved over it when complete.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "image/raw_image_file.h"
#include "raw_image_samples.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;

using test::AsBytes;
using test::EntriesIn;
using test::Pattern;

TEST(Win32RawImageFileTest, SaveReplacesALongerFileAndLeavesNothingBeside) {
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", std::string(50000, 'x'));
  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(Win32RawImageFileTest, ReadOnlyFileIsRefusedAndKept) {
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "keep");
  ASSERT_TRUE(SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(WriteRawImageFile(file, Pattern()), IoError{kIoAccessDenied});
  SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(test::ReadBytes(file), "keep");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

TEST(Win32RawImageFileTest, MissingFolderIsABadFileName) {
  test::TempDir dir;
  EXPECT_EQ(WriteRawImageFile(dir.File("no-such-folder/rom.bin"), Pattern()),
            IoError{kIoBadFileName});
}

TEST(Win32RawImageFileTest, JapaneseFileNameRoundTrips) {
  test::TempDir dir;
  // UTF-8, as the program keeps every file name; no ANSI code page spells it on all systems.
  const std::string file = dir.path().string() + "\\ロム.bin";
  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  EXPECT_TRUE(fs::exists(dir.path() / fs::path(u8"ロム.bin")));
  auto opened = InputFile::Open(file);
  EXPECT_TRUE(std::holds_alternative<InputFile>(opened));
}

}  // namespace
}  // namespace romwriter
