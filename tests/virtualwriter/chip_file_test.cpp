#include "virtualwriter/chip_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace romwriter::virtualwriter {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ChipFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "romwriter-chip-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

TEST_F(ChipFileTest, SavedChipLoadsBack) {
  const std::string path = (dir_ / "chip.bin").string();
  const std::vector<std::uint8_t> chip{0x00, 0x12, 0xAB, 0xFF};
  std::string error;
  ASSERT_TRUE(SaveChipFile(path, chip, error)) << error;
  std::vector<std::uint8_t> loaded(6);
  ASSERT_TRUE(LoadChipFile(path, loaded, error)) << error;
  EXPECT_EQ(loaded, (std::vector<std::uint8_t>{0x00, 0x12, 0xAB, 0xFF, 0xFF, 0xFF}));
}

// Another user of a shared folder plants a link at the name a save would use beside the chip
// file; the save must neither write through it nor fail because of it.
TEST_F(ChipFileTest, LinkPlantedBesideTheChipFileIsNotWrittenThrough) {
  const fs::path victim = dir_ / "victim";
  std::ofstream(victim) << "victim's bytes";
  const fs::path path = dir_ / "chip.bin";
  fs::create_symlink(victim, path.string() + ".new");
  const std::vector<std::uint8_t> chip(16, 0x5A);
  std::string error;
  ASSERT_TRUE(SaveChipFile(path.string(), chip, error)) << error;
  EXPECT_EQ(ReadBytes(victim), "victim's bytes");
  EXPECT_EQ(ReadBytes(path), std::string(16, 'Z'));
  EXPECT_TRUE(fs::is_symlink(path.string() + ".new"));
}

}  // namespace
}  // namespace romwriter::virtualwriter
