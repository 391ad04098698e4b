// The indexes and their cache: built once, used as long as their files are the same, built
// anew when one changes; a broken file is named and left out, and the rest still used.

#include "identify/rom_index_store.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "identify/rom_matcher.h"
#include "rom_samples.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

using test::Bytes;
using test::MadeUpRom;

std::string LogiqxDat(const std::string& set, const Bytes& rom) {
  return "<datafile><game name=\"" + set + "\"><rom name=\"" + set + ".bin\" size=\"" +
         std::to_string(rom.size()) + "\" crc=\"" + test::CrcOf(rom) + "\" sha1=\"" +
         test::Sha1Of(rom) + "\"/></game></datafile>\n";
}

// The sets that match `read`.
std::vector<std::string> SetsMatching(const OpenedIndexes& opened, const Bytes& read) {
  std::vector<std::string> sets;
  for (const RomMatch& match : IdentifyRead(read, opened.indexes).matches) {
    sets.push_back(match.set.value_or(match.rom));
  }
  return sets;
}

class RomIndexStoreTest : public testing::Test {
 protected:
  // The file at `path` below the test's folder, its folders made first.
  std::string Write(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories((dir.path() / path).parent_path());
    return dir.Write(path, bytes);
  }
  void SetUp() override {
    std::filesystem::create_directory(dir.path() / "db");
    dbFolder = dir.File("db");
    cacheFolder = dir.File("cache");
  }
  OpenedIndexes Open() { return OpenRomIndexes({{dbFolder}, {}}, cacheFolder); }

  test::TempDir dir;
  std::string dbFolder;
  std::string cacheFolder;
  const Bytes first = MadeUpRom(0x800, 1);
  const Bytes second = MadeUpRom(0x800, 2);
};

TEST_F(RomIndexStoreTest, BuildsOnceAndAgainWhenADatabaseChanges) {
  const std::string file = Write("db/one.xml", LogiqxDat("first", first));
  OpenedIndexes opened = Open();
  EXPECT_TRUE(opened.summaries.at(0).rebuilt);
  EXPECT_EQ(SetsMatching(opened, first), std::vector<std::string>{"first"});

  opened = Open();
  EXPECT_FALSE(opened.summaries.at(0).rebuilt);
  EXPECT_EQ(opened.summaries.at(0).files, 1u);
  EXPECT_EQ(opened.summaries.at(0).roms, 1u);
  EXPECT_EQ(SetsMatching(opened, first), std::vector<std::string>{"first"});

  // Another size.
  Write("db/one.xml", LogiqxDat("second", second) + "\n");
  opened = Open();
  EXPECT_TRUE(opened.summaries.at(0).rebuilt);
  EXPECT_TRUE(SetsMatching(opened, first).empty());
  EXPECT_EQ(SetsMatching(opened, second), std::vector<std::string>{"second"});

  // The same size, another time: a file edited in place within the same second and size
  // still counts as changed by its time.
  Write("db/one.xml", LogiqxDat("thirdx", second) + "\n");
  const auto later = std::filesystem::last_write_time(file) + std::chrono::seconds(2);
  std::filesystem::last_write_time(file, later);
  opened = Open();
  EXPECT_TRUE(opened.summaries.at(0).rebuilt);
  EXPECT_EQ(SetsMatching(opened, second), std::vector<std::string>{"thirdx"});

  // A new file in the folder.
  Write("db/sub/two.dat",
            "game ( name first2 rom ( name f.bin size 2048 crc " + test::CrcOf(first) + " ) )\n");
  opened = Open();
  EXPECT_TRUE(opened.summaries.at(0).rebuilt);
  EXPECT_EQ(SetsMatching(opened, first), std::vector<std::string>{"first2"});
}

TEST_F(RomIndexStoreTest, ABrokenFileIsNamedAndTheRestUsed) {
  Write("db/good.xml", LogiqxDat("first", first));
  const std::string broken = Write("db/broken.xml", LogiqxDat("second", second).substr(0, 60));
  Write("db/softwarelist.dtd", "<!ELEMENT softwarelist (software*)>\n");
  Write("db/readme.txt", "not a database, and not named .xml or .dat\n");
  for (int run = 0; run < 2; ++run) {  // built, then from the cache: named both times
    const OpenedIndexes opened = Open();
    ASSERT_EQ(opened.problems.size(), 1u);
    EXPECT_EQ(opened.problems[0].path, broken);
    EXPECT_NE(opened.problems[0].reason.find("XML"), std::string::npos);
    EXPECT_EQ(SetsMatching(opened, first), std::vector<std::string>{"first"});
    EXPECT_TRUE(SetsMatching(opened, second).empty());
  }
}

TEST_F(RomIndexStoreTest, AChosenPathThatIsNotThereIsNamed) {
  const OpenedIndexes opened =
      OpenRomIndexes({{dir.File("nowhere")}, {dir.File("nor-here")}}, cacheFolder);
  ASSERT_EQ(opened.problems.size(), 2u);
  EXPECT_EQ(opened.problems[0].reason, "ファイルが見つかりません");
}

// A damaged cache (a crash, a full disk, another version) is never trusted: the index is built
// anew and found whole.
TEST_F(RomIndexStoreTest, ADamagedCacheIsBuiltAnew) {
  Write("db/one.xml", LogiqxDat("first", first));
  Open();
  const std::string cache = IndexCachePath({{dbFolder}, {}}, cacheFolder);
  const std::string whole = test::ReadBytes(cache);
  ASSERT_FALSE(whole.empty());
  for (std::size_t cut : {whole.size() - 1, whole.size() / 2, std::size_t{10}}) {
    Write("cache/" + std::filesystem::path(cache).filename().string(), whole.substr(0, cut));
    const OpenedIndexes opened = Open();
    EXPECT_TRUE(opened.summaries.at(0).rebuilt) << cut;
    EXPECT_EQ(SetsMatching(opened, first), std::vector<std::string>{"first"});
  }
  // Any byte changed: the cache is refused, or whatever it holds can be looked at safely.
  for (std::size_t at = 0; at < whole.size(); ++at) {
    std::string damaged = whole;
    damaged[at] = static_cast<char>(damaged[at] ^ 0xA5);
    const std::string path = Write("damaged.bin", damaged);
    const std::optional<BuiltIndex> read = ReadIndexCache(path);
    if (!read) continue;
    const RomIndex& index = read->index;
    for (const RomIndex::Rom& rom : index.roms) {
      ASSERT_LT(rom.set, index.sets.size()) << at;
      EXPECT_LE(index.Text(rom.name).size(), index.texts.size()) << at;
      EXPECT_LE(index.Text(index.sets[rom.set].database).size(), index.texts.size()) << at;
    }
  }
}

// Each file of a folder of ROM files is a ROM named by its path there; files larger than any
// chip, and hidden ones, are passed over.
TEST_F(RomIndexStoreTest, AFolderOfRomFiles) {
  Write("roms/sub/first.bin", test::Text(first));
  Write("roms/.hidden/second.bin", test::Text(second));
  Write("roms/large.bin", test::Text(MadeUpRom(0x8001, 3)));
  const OpenedIndexes opened = OpenRomIndexes({{}, {dir.File("roms")}}, cacheFolder);
  EXPECT_EQ(opened.summaries.at(0).files, 1u);
  const ReadIdentity identity = IdentifyRead(first, opened.indexes);
  ASSERT_EQ(identity.matches.size(), 1u);
  EXPECT_EQ(identity.matches[0].set, std::nullopt);
  EXPECT_EQ(identity.matches[0].rom, "sub/first.bin");
  EXPECT_EQ(identity.matches[0].database, dir.File("roms"));
  EXPECT_TRUE(SetsMatching(opened, second).empty());
}

}  // namespace
}  // namespace romwriter
