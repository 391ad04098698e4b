// The serial number file: numbers at each width's limit, files that hold no number or are no
// regular file, processes sharing one file, and the order in which a run's ports take theirs.

#include "writer/serial_counter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <thread>
#include <vector>

#include "temp_dir.h"
#include "writer/serial_number_turns.h"

namespace romwriter {
namespace {

using test::ReadBytes;
using test::TempDir;

SerialNumberSpec Spec(int bytes, std::uint64_t start = 1) {
  SerialNumberSpec spec;
  spec.bytes = bytes;
  spec.start = start;
  return spec;
}

struct CounterCase {
  const char* name;
  std::optional<std::string> kept;  // the file's bytes; none: no file
  int bytes;
  std::uint64_t count;
  std::optional<std::uint64_t> first;
  SerialNumberFailure failure;
  std::optional<std::string> keptAfter;  // the file's bytes afterwards
};

// The number after the last one given is kept, and refuses the next run, at every width: an
// 8-byte file never wraps to 0.
TEST(SerialCounterTest, TakesNumbersUpToTheLargestOfTheWidthAndNeverWraps) {
  const CounterCase cases[] = {
      {"no file: the start", std::nullopt, 4, 3, 1, SerialNumberFailure::None, "4\n"},
      {"the file's number", "41\r\n", 4, 1, 41, SerialNumberFailure::None, "42\n"},
      {"1 byte: the last", "255\n", 1, 1, 255, SerialNumberFailure::None, "256\n"},
      {"1 byte: past", "256\n", 1, 1, std::nullopt, SerialNumberFailure::PastLargest, "256\n"},
      {"2 bytes: one too many", "65535\n", 2, 2, std::nullopt, SerialNumberFailure::PastLargest,
       "65535\n"},
      {"8 bytes: the last", "18446744073709551615\n", 8, 1, 18446744073709551615u,
       SerialNumberFailure::None, "18446744073709551616\n"},
      {"8 bytes: past", "18446744073709551616\n", 8, 1, std::nullopt,
       SerialNumberFailure::PastLargest, "18446744073709551616\n"},
      {"8 bytes: two at the end", "18446744073709551614\n", 8, 3, std::nullopt,
       SerialNumberFailure::PastLargest, "18446744073709551614\n"},
      {"no number", "next\n", 4, 1, std::nullopt, SerialNumberFailure::NotANumberFile, "next\n"},
      {"empty", "", 4, 1, std::nullopt, SerialNumberFailure::NotANumberFile, ""},
      {"too large for one line", std::string(100, '1'), 8, 1, std::nullopt,
       SerialNumberFailure::NotANumberFile, std::string(100, '1')},
  };
  for (const CounterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const TempDir dir;
    const std::string path = dir.File("next.txt");
    if (c.kept) dir.Write("next.txt", *c.kept);
    const ReservedSerialNumbers reserved = ReserveSerialNumbers(path, Spec(c.bytes), c.count);
    EXPECT_EQ(reserved.first, c.first) << reserved.error;
    EXPECT_EQ(reserved.failure, c.failure);
    EXPECT_EQ(ReadBytes(path), *c.keptAfter);
  }
}

// A pipe would block the reader, a device feed it without end: neither is read, nor replaced.
TEST(SerialCounterTest, RefusesWhatIsNoRegularFileWithoutWaitingOnIt) {
  const TempDir dir;
  const std::string fifo = dir.File("fifo.txt");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path().string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(ReadSerialCounter(path), std::nullopt);
    const ReservedSerialNumbers reserved = ReserveSerialNumbers(path, Spec(4), 1);
    EXPECT_EQ(reserved.failure, SerialNumberFailure::NotANumberFile) << reserved.error;
  }
  struct stat info {};
  ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// Processes of their own, each taking one number at a time from one file as fast as it can:
// every number is given once, none is skipped.
TEST(SerialCounterTest, ProcessesSharingTheFileNeverTakeANumberTwice) {
  constexpr int kProcesses = 4;
  constexpr int kNumbersEach = 150;
  const TempDir dir;
  const std::string path = dir.Write("next.txt", "1000\n");
  std::array<int, 2> pipe{};
  ASSERT_EQ(::pipe(pipe.data()), 0);
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe[0]);
      for (int i = 0; i < kNumbersEach; ++i) {
        const ReservedSerialNumbers taken = ReserveSerialNumbers(path, Spec(4), 1);
        const std::uint64_t number = taken.first.value_or(0);
        if (::write(pipe[1], &number, sizeof number) != sizeof number) ::_exit(2);
      }
      ::_exit(0);
    }
    children.push_back(child);
  }
  ::close(pipe[1]);
  std::vector<std::uint64_t> taken;
  std::uint64_t number = 0;
  while (::read(pipe[0], &number, sizeof number) == sizeof number) taken.push_back(number);
  ::close(pipe[0]);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  std::sort(taken.begin(), taken.end());
  std::vector<std::uint64_t> expected(kProcesses * kNumbersEach);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = 1000 + i;
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(ReadBytes(path), std::to_string(1000 + expected.size()) + "\n");
}

// The ports get their numbers in their order whichever is ready first, and a port that never
// reaches its chip takes none, with and without a number file.
TEST(SerialNumberTurnsTest, PortsTakeTheirNumbersInTheirOrder) {
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile ? "number file" : "no number file");
    const TempDir dir;
    SerialNumberTurns turns(Spec(2, 500), withFile ? dir.File("next.txt") : std::string(), 4);
    ReservedSerialNumbers third;
    ReservedSerialNumbers fourth;
    std::thread late([&] { fourth = turns.Take(3); });
    std::thread later([&] { third = turns.Take(2); });
    const ReservedSerialNumbers first = turns.Take(0);
    turns.Pass(1);
    late.join();
    later.join();
    EXPECT_EQ(first.first, 500u);
    EXPECT_EQ(third.first, 501u);
    EXPECT_EQ(fourth.first, 502u);
    if (withFile) {
      EXPECT_EQ(ReadBytes(dir.File("next.txt")), "503\n");
    } else {
      EXPECT_EQ(turns.NextWithoutFile(), 503u);
    }
  }
}

TEST(SerialNumberTurnsTest, TheLargestNumberIsGivenOnceAndThenNoMore) {
  SerialNumberTurns turns(Spec(1, 254), std::string(), 3);
  EXPECT_EQ(turns.Take(0).first, 254u);
  EXPECT_EQ(turns.Take(1).first, 255u);
  const ReservedSerialNumbers past = turns.Take(2);
  EXPECT_EQ(past.first, std::nullopt);
  EXPECT_EQ(past.failure, SerialNumberFailure::PastLargest);
  EXPECT_EQ(turns.NextWithoutFile(), std::nullopt);
}

}  // namespace
}  // namespace romwriter
