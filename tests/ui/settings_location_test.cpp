/*
 * Tests how the settings file's path is chosen and how its folder is made. A table of cases feeds
 * ChooseSettingsPath a program path and given observations, so no file system is touched there.
 * The other tests use real temporary folders: ObserveSettingsPlaces reports what lies beside the
 * program, and CreateSettingsFolder makes the folders above a settings path.
 */
#include "ui/settings_location.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "temp_dir.h"

namespace romwriter {
namespace {

// One table row: the test's name, the program's path, what was observed around it, and the path
// expected.
struct PlaceCase {
  const char* name;
  const char* program;
  SettingsPlaces places;
  const char* expected;
};

class ChooseSettingsPathTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(ChooseSettingsPathTest, PicksTheFileForTheCase) {
  EXPECT_EQ(ChooseSettingsPath(GetParam().program, GetParam().places), GetParam().expected);
}

// For example, "/opt/rw/romwriter" with only a home of "/home/u" gives
// "/home/u/.config/romwriter/romwriter.ini". Under /usr/bin or /usr/local/bin, the folder beside
// the program is passed over even when it is writable or already holds the file.
const PlaceCase kPlaceCases[] = {
    {"FileBesideTheProgramIsKeptInAFolderNobodyMayWrite",
     "/opt/rw/romwriter",
     {.fileBesideProgram = true, .xdgConfigHome = "/x", .home = "/home/u"},
     "/opt/rw/romwriter.ini"},
    {"WritableFolderBesideTheProgramIsUsedEvenWithoutTheFile",
     "/opt/rw/romwriter",
     {.programFolderWritable = true, .xdgConfigHome = "/x", .home = "/home/u"},
     "/opt/rw/romwriter.ini"},
    {"ReadOnlyFolderGoesToXdgConfigHome",
     "/opt/rw/romwriter",
     {.xdgConfigHome = "/x/config", .home = "/home/u"},
     "/x/config/romwriter/romwriter.ini"},
    {"UnsetXdgConfigHomeFallsBackToDotConfig",
     "/opt/rw/romwriter",
     {.home = "/home/u"},
     "/home/u/.config/romwriter/romwriter.ini"},
    {"EmptyXdgConfigHomeIsIgnored",
     "/opt/rw/romwriter",
     {.xdgConfigHome = "", .home = "/home/u"},
     "/home/u/.config/romwriter/romwriter.ini"},
    {"RelativeXdgConfigHomeIsIgnored",
     "/opt/rw/romwriter",
     {.xdgConfigHome = "config", .home = "/home/u"},
     "/home/u/.config/romwriter/romwriter.ini"},
    {"NoHomeAtAllStaysBesideTheProgram",
     "/opt/rw/romwriter",
     {.xdgConfigHome = "", .home = ""},
     "/opt/rw/romwriter.ini"},
    {"InstalledProgramNeverWritesBesideItselfEvenWhereItCould",
     "/usr/bin/romwriter",
     {.programFolderWritable = true, .home = "/root"},
     "/root/.config/romwriter/romwriter.ini"},
    {"InstalledProgramIgnoresAFileBesideIt",
     "/usr/local/bin/romwriter",
     {.fileBesideProgram = true, .programFolderWritable = true, .home = "/home/u"},
     "/home/u/.config/romwriter/romwriter.ini"},
};

// Each case's name becomes its test's name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Places, ChooseSettingsPathTest, testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The file name follows the program's name ("writer2.bin" gives "writer2.ini"), while the folder
// stays "romwriter".
TEST(ChooseSettingsPathTest, ACopyUnderAnotherNameKeepsItsOwnFileName) {
  EXPECT_EQ(ChooseSettingsPath("/opt/rom/writer2.bin", {.home = "/home/u"}),
            "/home/u/.config/romwriter/writer2.ini");
}

// The program file itself is never created; only its folder and the .ini beside it are looked at.
TEST(ObserveSettingsPlacesTest, SeesTheFileAndTheFolderBesideTheProgram) {
  const test::TempDir dir;
  const std::string program = dir.File("romwriter");
  EXPECT_FALSE(ObserveSettingsPlaces(program).fileBesideProgram);
  EXPECT_TRUE(ObserveSettingsPlaces(program).programFolderWritable);
  dir.Write("romwriter.ini", "");
  EXPECT_TRUE(ObserveSettingsPlaces(program).fileBesideProgram);
}

TEST(ObserveSettingsPlacesTest, SeesAFolderThatCannotBeWritten) {
  // Root passes permission checks, so a 0500 folder would still count as writable.
  if (geteuid() == 0) GTEST_SKIP() << "root may write every folder";
  const test::TempDir dir;
  // 0500 leaves the owner read and search rights but no write.
  ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
  EXPECT_FALSE(ObserveSettingsPlaces(dir.File("romwriter")).programFolderWritable);
  // Write is given back so the temporary folder and its contents can be removed.
  chmod(dir.path().c_str(), 0700);
}

TEST(CreateSettingsFolderTest, MakesEveryMissingFolderPrivate) {
  const test::TempDir dir;
  const std::filesystem::path folder = dir.path() / "config" / "romwriter";
  ASSERT_TRUE(CreateSettingsFolder((folder / "romwriter.ini").string()));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The created folder must carry owner bits only (0700).
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  // An existing folder is not a failure.
  EXPECT_TRUE(CreateSettingsFolder((folder / "romwriter.ini").string())) << "already there";
}

TEST(CreateSettingsFolderTest, FailsWhereAFileStandsInTheWay) {
  const test::TempDir dir;
  dir.Write("config", "");
  // A plain file named "config" stands where a folder is needed, so creation fails.
  EXPECT_FALSE(CreateSettingsFolder(dir.File("config") + "/romwriter/romwriter.ini"));
}

}  // namespace
}  // namespace romwriter
