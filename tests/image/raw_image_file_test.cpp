#include "image/raw_image_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "platform/cancellation_token.h"
#include "raw_image_samples.h"
#include "temp_dir.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;

using test::AsBytes;
using test::EntriesIn;
using test::Pattern;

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

mode_t ModeOf(const std::string& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0);
  return info.st_mode & 07777;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// A replaced file keeps its permission bits, but never those that would make the image run
// with its owner's or group's rights: root saving over a file planted with mode 6777 must not
// leave a set-user-ID root file holding the image.
struct ModeCase {
  mode_t before;
  mode_t after;
};

class SavedModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(SavedModeTest, KeepsThePermissionBitsWithoutTheSpecialOnes) {
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "old");
  ASSERT_EQ(::chmod(file.c_str(), GetParam().before), 0);
  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  EXPECT_EQ(ModeOf(file), GetParam().after);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));
}

INSTANTIATE_TEST_SUITE_P(Modes, SavedModeTest,
                         testing::Values(ModeCase{06777, 0777}, ModeCase{04755, 0755},
                                         ModeCase{01640, 0640}, ModeCase{0604, 0604}));

// As cp or an editor would: the file a dangling link names is created, and the links stay.
TEST(RawImageFileTest, DanglingLinkIsFollowedToTheFileItNames) {
  test::TempDir dir;
  fs::create_symlink("second-link.bin", dir.File("link.bin"));
  fs::create_symlink("made.bin", dir.File("second-link.bin"));
  ASSERT_EQ(WriteRawImageFile(dir.File("link.bin"), Pattern()), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir.File("link.bin")));
  EXPECT_TRUE(fs::is_symlink(dir.File("second-link.bin")));
  EXPECT_EQ(test::ReadBytes(dir.File("made.bin")), AsBytes(Pattern()));
  EXPECT_EQ(ModeOf(dir.File("made.bin")), 0666 & ~CurrentUmask());
  EXPECT_EQ(EntriesIn(dir.path()), 3u);
}

// A name near the folder's limit still saves: the temporary name beside it is shortened.
TEST(RawImageFileTest, NamesUpToTheLimitSave) {
  test::TempDir dir;
  for (const std::size_t length : {242u, 250u, 255u}) {
    const std::string file = dir.File(std::string(length - 4, 'n') + ".bin");
    ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt) << length;
    EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern())) << length;
    fs::remove(file);
    EXPECT_EQ(EntriesIn(dir.path()), 0u) << length;
  }
}

// In a sticky folder that everyone writes to, such as /tmp, a link that another user planted
// is not followed, as the kernel's fs.protected_symlinks refuses cp; the file it names stays.
TEST(RawImageFileTest, AnotherUsersLinkInASharedStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  test::TempDir dir;
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  const std::string victim = dir.Write("victim.bin", "victim's bytes");
  const std::string link = dir.File("rom.bin");
  fs::create_symlink(victim, link);
  ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0);
  EXPECT_EQ(WriteRawImageFile(link, Pattern()), IoError{kIoAccessDenied});
  EXPECT_EQ(test::ReadBytes(victim), "victim's bytes");
  EXPECT_EQ(EntriesIn(dir.path()), 2u);
}

// Root (sudo) saving over a user's file leaves it that user's, owner and group, so the user's
// next save is not refused.
TEST(RawImageFileTest, SaveByRootKeepsTheOwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root saves over another user's file";
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "old");
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));
}

// Names beside the target that someone could guess and plant (here: links to a file of theirs)
// neither block the save nor are written through.
TEST(RawImageFileTest, PlantedNamesBesideTheTargetNeitherBlockNorSteerTheSave) {
  test::TempDir dir;
  const std::string victim = dir.Write("victim", "victim's bytes");
  const std::string file = dir.File("rom.bin");
  const std::string pid = std::to_string(::getpid());
  for (int serial = 0; serial < 200; ++serial) {
    fs::create_symlink(victim, file + ".~" + pid + "-" + std::to_string(serial));
  }
  for (const char* suffix : {".new", ".tmp", "~"}) fs::create_symlink(victim, file + suffix);
  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));
  EXPECT_EQ(test::ReadBytes(victim), "victim's bytes");
}

// The permission cases need a user whom the folder's mode binds; root is not one. Under root
// the case runs in a child that has become nobody; otherwise in a child as ourselves.
constexpr uid_t kNobody = 65534;
constexpr int kChildCannotDropRoot = 77;

// Runs the save in a child process with the file size limit and SIGXFSZ action given, and
// returns its wait status. The folder and the file are handed to the child's user first.
int SaveInChild(const test::TempDir& dir, const std::string& file, rlim_t sizeLimit,
                void (*onSizeSignal)(int)) {
  const bool root = ::geteuid() == 0;
  if (root) {
    EXPECT_EQ(::chown(dir.path().c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  }
  const pid_t child = ::fork();
  if (child == 0) {
    if (root &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
      ::_exit(kChildCannotDropRoot);
    }
    std::signal(SIGXFSZ, onSizeSignal);
    const rlimit limit{sizeLimit, sizeLimit};
    const rlimit noCore{0, 0};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::setrlimit(RLIMIT_CORE, &noCore) != 0) {
      ::_exit(2);
    }
    const std::optional<IoError> error = WriteRawImageFile(file, Pattern());
    ::_exit(error ? 100 + error->code : 0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return status;
}

// A save that cannot finish leaves the file it would replace whole: when the folder takes no
// new file (no rewriting in place, whose truncation a full disk or a kill would make final),
// when the disk fills, and when the process is killed half way. A killed save's leftover
// temporary file does not get in the next save's way.
constexpr int kKilled = -1;

struct InterruptionCase {
  const char* name;
  mode_t folderMode;
  rlim_t sizeLimit;
  void (*onSizeSignal)(int);  // SIG_DFL: the write past the limit kills the saving process
  int ioError;                // what the save reports, or kKilled
};

class InterruptedSaveTest : public testing::TestWithParam<InterruptionCase> {};

TEST_P(InterruptedSaveTest, LeavesTheOldFileWholeAndTheNextSaveWorks) {
  const InterruptionCase& c = GetParam();
  test::TempDir dir;
  const std::string file = dir.Write("rom.bin", "previous image");
  ASSERT_EQ(::chmod(dir.path().c_str(), c.folderMode), 0);
  const int status = SaveInChild(dir, file, c.sizeLimit, c.onSizeSignal);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kChildCannotDropRoot) {
    GTEST_SKIP() << "root cannot become user " << kNobody << " here";
  }
  if (c.ioError == kKilled) {
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  } else {
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 100 + c.ioError) << status;
  }
  EXPECT_EQ(test::ReadBytes(file), "previous image");
  EXPECT_EQ(EntriesIn(dir.path()), c.ioError == kKilled ? 2u : 1u);

  ASSERT_EQ(WriteRawImageFile(file, Pattern()), std::nullopt);
  EXPECT_EQ(test::ReadBytes(file), AsBytes(Pattern()));
}

// A save stopped (Ctrl-C in the command-line tool) before it replaces the target fails and
// leaves the folder as it found it: the old file whole, or no file at all, and no temporary.
TEST(RawImageFileTest, CancelledSaveLeavesTheFolderAsItWas) {
  CancellationToken stop;
  stop.Cancel(SIGINT);
  test::TempDir dir;
  const std::string existing = dir.Write("rom.bin", "previous image");
  const std::optional<IoError> replaced = WriteRawImageFile(existing, Pattern(), &stop);
  ASSERT_TRUE(replaced.has_value());
  EXPECT_EQ(replaced->code, kIoInterrupted);
  EXPECT_EQ(test::ReadBytes(existing), "previous image");

  EXPECT_TRUE(WriteRawImageFile(dir.File("new.bin"), Pattern(), &stop).has_value());
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InterruptedSaveTest,
    testing::Values(
        InterruptionCase{"FolderTakesNoNewFile", 0555, RLIM_INFINITY, SIG_IGN, kIoAccessDenied},
        InterruptionCase{"FolderTakesNoNewFileAndDiskIsFull", 0555, 1000, SIG_IGN, kIoAccessDenied},
        InterruptionCase{"FolderTakesNoNewFileAndSaveIsKilled", 0555, 1000, SIG_DFL,
                         kIoAccessDenied},
        InterruptionCase{"DiskIsFull", 0755, 1000, SIG_IGN, EFBIG},
        InterruptionCase{"SaveIsKilled", 0755, 1000, SIG_DFL, kKilled}),
    [](const testing::TestParamInfo<InterruptionCase>& info) { return info.param.name; });

}  // namespace
}  // namespace romwriter
