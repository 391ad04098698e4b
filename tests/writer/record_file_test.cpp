// The record file of a run: what cannot be a record is refused when the run opens it, before
// any chip; a line that cannot be written whole leaves nothing of itself and fails its chip.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "temp_dir.h"
#include "writer/chip_record.h"
#include "writer/chip_run.h"

namespace romwriter {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;

constexpr uid_t kOtherUser = 65534;  // nobody

ChipRecord Sample() {
  ChipRecord record;
  record.port = "/dev/ttyUSB0";
  record.romType = "2764";
  record.end = 0x1FFF;
  record.outcome = "done";
  return record;
}

// A sticky folder that everyone may write to, as /tmp, with a link in it owned by another user.
// Only root can give a link away, so without root there is none.
std::optional<std::string> LinkPlantedByAnotherUser(const TempDir& dir, const std::string& name,
                                                    const std::string& target) {
  if (::geteuid() != 0) return std::nullopt;
  const fs::path shared = dir.path() / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  const std::string link = (shared / name).string();
  fs::create_symlink(target, link);
  if (::lchown(link.c_str(), kOtherUser, kOtherUser) != 0) return std::nullopt;
  return link;
}

TEST(RecordFileTest, WhatCannotBeARecordIsRefusedWhenTheRunOpensIt) {
  const TempDir dir;
  const std::string fifo = dir.File("fifo.jsonl");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.jsonl");
  const std::string secret = dir.Write("root-only", "secret\n");
  struct Case {
    std::string name;
    std::string path;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"a folder", dir.File("folder.jsonl"), "Is a directory"},
      {"a pipe", fifo, "not a regular file"},
      {"a device", "/dev/null", "not a regular file"},
      {"in a missing folder", dir.File("missing/rec.jsonl"), "No such file or directory"},
  };
  if (const auto link = LinkPlantedByAnotherUser(dir, "rec.jsonl", secret)) {
    cases.push_back({"a planted link", *link, "Permission denied"});
  }
  if (const auto dangling =
          LinkPlantedByAnotherUser(dir, "dangling.jsonl", dir.File("created-by-the-link"))) {
    cases.push_back({"a planted dangling link", *dangling, "Permission denied"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_EQ(RecordFile::Open(c.path, RecordFormat::JsonLines, error), nullptr);
    EXPECT_EQ(error, c.path + ": " + c.reason);
  }
  EXPECT_EQ(ReadBytes(secret), "secret\n");
  EXPECT_FALSE(fs::exists(dir.File("created-by-the-link")));
}

TEST(RecordFileTest, CsvHeaderOnceThenLinesAppended) {
  const TempDir dir;
  std::string error;
  const std::unique_ptr<RecordFile> record =
      RecordFile::Open(dir.File("chips.csv"), RecordFormat::Csv, error);
  ASSERT_NE(record, nullptr) << error;
  EXPECT_EQ(record->Append(Sample()), "");
  EXPECT_EQ(record->Append(Sample()), "");
  const std::string line = RecordLine(Sample(), RecordFormat::Csv);
  EXPECT_EQ(ReadBytes(dir.File("chips.csv")), CsvHeaderLine() + line + line);
}

// A full disk, as a file size limit makes it: the line is cut off again, and the chip whose
// line is missing has failed, whatever its run did.
TEST(RecordFileTest, ALineNotWrittenWholeLeavesNothingAndFailsItsChip) {
  const TempDir dir;
  const std::string path = dir.Write("chips.jsonl", "{\"kept\":true}\n");
  std::string error;
  const std::unique_ptr<RecordFile> record = RecordFile::Open(path, RecordFormat::JsonLines, error);
  ASSERT_NE(record, nullptr) << error;

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = before;
  limited.rlim_cur = 20;  // room for a part of the line only
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  ChipRun chip;
  chip.outcome = OperationOutcome::Done;
  chip.exitStatus = 0;
  const std::string failure = RecordChip(*record, Sample(), chip);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_NE(failure.find(path + ": the record could not be written whole"), std::string::npos)
      << failure;
  EXPECT_EQ(ReadBytes(path), "{\"kept\":true}\n");
  EXPECT_EQ(chip.outcome, OperationOutcome::Failed);
  EXPECT_EQ(chip.exitStatus, 1);
}

}  // namespace
}  // namespace romwriter
