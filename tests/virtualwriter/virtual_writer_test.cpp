#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "writer_fixture.h"

namespace romwriter::testing {
namespace {

using namespace std::chrono_literals;

std::vector<std::uint8_t> Pattern(std::size_t size, std::uint8_t seed = 0x5A) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
  return bytes;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t count) {
  return {bytes.begin() + from, bytes.begin() + from + count};
}

TEST_F(WriterTest, AnswersTheQueryEvenAfterStrayBytes) {
  ASSERT_TRUE(port.write(Bytes("\x00garbage\r\n")));
  identify();
  EXPECT_EQ(writer->sent(), Bytes(kDefaultIdAnswer));
}

TEST_F(WriterTest, AQueryThatDiffersGetsNoAnswer) {
  ASSERT_TRUE(port.write(Bytes("tevo-rom writer?\r\n")));
  identify();  // the first thing to come back is the answer to the right query
  EXPECT_EQ(writer->sent(), Bytes(kDefaultIdAnswer));
}

TEST_F(WriterTest, UploadFillsTheMemoryAndTheChecksumCoversIt) {
  const std::vector<std::uint8_t> data = Pattern(300);
  command(0x33, 0x0100, 300);
  ASSERT_TRUE(port.write(data));
  EXPECT_EQ(checksum(0x0100, 300), Sum16(data));
  EXPECT_EQ(Slice(writer->memory(), 0x0100, 300), data);
  EXPECT_EQ(writer->memory()[0x00FF], 0xFF);
  EXPECT_EQ(writer->chip(), std::vector<std::uint8_t>(0x8000, 0xFF));
  EXPECT_EQ(writer->headers(),
            (std::vector<HeaderFields>{{0x33, 0x0100, 300}, {0x19, 0x0100, 300}}));
}

TEST_F(WriterTest, DownloadSendsTheChipAndKeepsItInMemoryForTheChecksum) {
  const std::vector<std::uint8_t> chip = Pattern(0x8000);
  writer->setChip(chip);
  command(0x24, 0x1000, 0x3000);
  const std::vector<std::uint8_t> received = port.read(0x3000);
  EXPECT_EQ(received, Slice(chip, 0x1000, 0x3000));
  EXPECT_EQ(checksum(0x1000, 0x3000), Sum16(received));
}

TEST_F(WriterTest, RangesPastTheChipEndWrapToItsStart) {
  const std::vector<std::uint8_t> chip = Pattern(0x8000);
  writer->setChip(chip);
  command(0x14, 0x1FF8, 16);  // a 2764 has 13 address lines
  std::vector<std::uint8_t> expected = Slice(chip, 0x1FF8, 8);
  const std::vector<std::uint8_t> wrapped = Slice(chip, 0, 8);
  expected.insert(expected.end(), wrapped.begin(), wrapped.end());
  EXPECT_EQ(port.read(16), expected);
}

struct ProgramCase {
  const char* name;
  std::uint8_t commandByte;
  std::uint8_t chipBefore;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> statuses;
  std::size_t bytesProgrammed;
};

// Keeps the discovered test names short: the default printer dumps the struct's bytes.
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

class TransferAndProgram : public WriterTest, public ::testing::WithParamInterface<ProgramCase> {};

std::vector<std::uint8_t> WithByteAt(std::vector<std::uint8_t> bytes, std::size_t at,
                                     std::uint8_t value) {
  bytes[at] = value;
  return bytes;
}

std::vector<std::uint8_t> ProgressThenDone(std::size_t progressBytes) {
  std::vector<std::uint8_t> statuses;
  for (std::size_t i = 1; i <= progressBytes; ++i) {
    statuses.push_back(static_cast<std::uint8_t>((i - 1) % 0xFE + 1));
  }
  statuses.push_back(0x00);
  return statuses;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferAndProgram,
    ::testing::Values(ProgramCase{"ErasedEprom", 0x31, 0xFF, Pattern(40), {0x01, 0x02, 0x00}, 40},
                      ProgramCase{"EpromProgressCountsRound", 0x21, 0xFF, Pattern(0x1000),
                                  ProgressThenDone(0x100), 0x1000},
                      ProgramCase{"EpromBitCanOnlyBeCleared",
                                  0x11,
                                  0xF0,
                                  WithByteAt(std::vector<std::uint8_t>(20, 0x30), 17, 0x38),
                                  {0x01, 0xFF},
                                  17},
                      ProgramCase{"EepromTakesAnyByte",
                                  0x41,
                                  0x00,
                                  std::vector<std::uint8_t>(16, 0xFF),
                                  {0x01, 0x00},
                                  16},
                      ProgramCase{"EmptyRange", 0x31, 0xFF, {}, {0x00}, 0}),
    [](const auto& info) { return info.param.name; });

TEST_P(TransferAndProgram, ProgramsSendsWriteStatusAndAnswersTheChecksum) {
  const ProgramCase& c = GetParam();
  writer->fillChip(c.chipBefore);
  command(c.commandByte, 0x0200, static_cast<std::uint16_t>(c.data.size()));
  ASSERT_TRUE(port.write(c.data));
  EXPECT_EQ(port.read(c.statuses.size()), c.statuses);

  const std::vector<std::uint8_t> chip = writer->chip();
  const std::vector<std::uint8_t> programmed = Slice(c.data, 0, c.bytesProgrammed);
  EXPECT_EQ(Slice(chip, 0x0200, c.bytesProgrammed), programmed);
  EXPECT_EQ(chip[0x0200 + c.bytesProgrammed], c.chipBefore);
  EXPECT_EQ(chip[0x01FF], c.chipBefore);
  // Back at its command level, whether it completed or failed.
  if (c.statuses.back() == 0x00) {
    EXPECT_EQ(checksum(0x0200, static_cast<std::uint16_t>(c.data.size())), Sum16(c.data));
  } else {
    identify();
  }
}

TEST_F(WriterTest, ProgramsFromItsMemoryByTheChipsRule) {
  writer->setMemory(Pattern(0x8000));
  writer->fillChip(0x00);
  command(0x32, 0, 32);  // 27256: nothing but 0x00 can go onto a zeroed EPROM
  EXPECT_EQ(port.read(1), std::vector<std::uint8_t>{0xFF});

  command(0x42, 0, 32);  // 2864
  EXPECT_EQ(port.read(3), (std::vector<std::uint8_t>{0x01, 0x02, 0x00}));
  EXPECT_EQ(Slice(writer->chip(), 0, 32), Slice(Pattern(0x8000), 0, 32));
  EXPECT_EQ(writer->chip()[32], 0x00);
}

struct CheckCase {
  const char* name;
  std::uint8_t commandByte;
  std::uint8_t chipByteAt0x1005;  // the rest of the chip is erased, the memory all 0xFF
  std::uint16_t start;
  std::uint16_t expectedWord;
};

void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.name; }

class InWriterCheck : public WriterTest, public ::testing::WithParamInterface<CheckCase> {};

INSTANTIATE_TEST_SUITE_P(
    Cases, InWriterCheck,
    ::testing::Values(CheckCase{"BlankChip", 0x38, 0xFF, 0x1000, 0},
                      CheckCase{"NotBlank", 0x38, 0xFE, 0x1000, 1},
                      CheckCase{"NotBlankOutsideTheRange", 0x38, 0xFE, 0x1006, 0},
                      CheckCase{"ChipEqualsMemory", 0x17, 0xFF, 0x1000, 0},
                      CheckCase{"ChipDiffers", 0x27, 0x00, 0x1000, 1},
                      CheckCase{"ChipDiffersOutsideTheRange", 0x27, 0x00, 0x1006, 0},
                      CheckCase{"ReadIntoMemory", 0x35, 0x12, 0x1000, 0}),
    [](const auto& info) { return info.param.name; });

TEST_P(InWriterCheck, AnswersWithAResultWord) {
  const CheckCase& c = GetParam();
  writer->setChip(WithByteAt(std::vector<std::uint8_t>(0x8000, 0xFF), 0x1005, c.chipByteAt0x1005));
  EXPECT_EQ(resultWord(c.commandByte, c.start, 0x100), c.expectedWord);
  ASSERT_TRUE(writer->waitForCompletedCommands(1, 2s));
}

TEST_F(WriterTest, ReadIntoMemoryCopiesTheRangeOnly) {
  writer->setChip(Pattern(0x8000));
  EXPECT_EQ(resultWord(0x35, 0x0010, 0x20), 0);
  const std::vector<std::uint8_t> memory = writer->memory();
  EXPECT_EQ(Slice(memory, 0x10, 0x20), Slice(Pattern(0x8000), 0x10, 0x20));
  EXPECT_EQ(memory[0x0F], 0xFF);
  EXPECT_EQ(memory[0x30], 0xFF);
  EXPECT_EQ(resultWord(0x37, 0x0010, 0x20), 0);
}

TEST_F(WriterTest, IgnoresCommandBytesThatNameNoCommand) {
  std::size_t served = 0;
  for (std::uint8_t commandByte : {0x00, 0x16, 0x53, 0x0F}) {
    command(commandByte, 0, 0x10);
    ASSERT_TRUE(writer->waitForCompletedCommands(++served, 2s)) << int(commandByte);
  }
  EXPECT_EQ(resultWord(0x18, 0, 0x10), 0);  // nothing else was sent in between
}

TEST_F(WriterTest, ServesTheNextOpeningAfterTheProgramCloses) {
  EXPECT_EQ(resultWord(0x18, 0, 0x10), 0);
  port.close();
  ASSERT_TRUE(port.open(writer->slavePath()));
  EXPECT_EQ(resultWord(0x18, 0, 0x10), 0);
}

// The program went away in the middle of a download (closed, or killed): once the writer has
// seen it go, it stops streaming the chip to a port that nobody reads and clears what it sent
// meanwhile, so the next program is identified at once rather than sent the rest of the chip.
// A program that opens the port before the writer has seen the last one go shares the line
// with the rest of the stream, as it would on a real line.
TEST_F(WriterTest, AnInterruptedDownloadLeavesTheWriterWaitingForTheNextQuery) {
  VirtualWriterOptions options;
  options.pacing = LinePacing::Replies;
  startWriter(options);
  command(0x34, 0, 0x8000);
  ASSERT_EQ(port.read(64).size(), 64u);
  // Bytes left unread when the program goes.
  ASSERT_TRUE(writer->waitForBytes(TraceDirection::Sent, kIdAnswerLength + 80, 10s));
  port.close();
  ASSERT_TRUE(writer->waitForLinesFreed(1, 10s));
  // Opened without a purge of its own: what waits on the line is the writer's to have cleared.
  ASSERT_TRUE(port.openAndWrite(writer->slavePath(), Bytes(kDefaultIdQuery)));
  ASSERT_EQ(port.read(kIdAnswerLength), Bytes(kDefaultIdAnswer));
  ASSERT_TRUE(port.write(Header(0x18, 0, 0x10)));
  EXPECT_EQ(Word(port.read(2)), 0);
}

// Threads that wake every few tens of microseconds while they live, as writers that program
// do: each wake-up may take its core from whatever thread runs there at that moment.
class RestlessThreads {
 public:
  explicit RestlessThreads(int count) {
    for (int i = 0; i < count; ++i) {
      threads_.emplace_back([this] {
        while (!stop_) std::this_thread::sleep_for(std::chrono::microseconds(50));
      });
    }
  }
  ~RestlessThreads() {
    stop_ = true;
    for (std::thread& thread : threads_) thread.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Each operation of a run closes the port and the next opens it again at once, with eight
// writers at a time: each writer frees its line of what the last program left there without
// ever dropping what the next one has sent already, however its thread is held up in between.
// The programs write their query the moment the port is open.
TEST(VirtualWriterReopening, AnswersProgramsThatReopenThePortAtOnceEveryTime) {
  constexpr int kWriters = 8;
  constexpr int kOpenings = 200;
  std::vector<std::unique_ptr<VirtualWriter>> writers;
  for (int i = 0; i < kWriters; ++i) {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
    ASSERT_TRUE(created.writer) << created.error;
    created.writer->start();
    writers.push_back(std::move(created.writer));
  }
  const RestlessThreads load(4);
  std::atomic<int> unanswered{0};
  std::vector<std::thread> programs;
  for (const auto& writer : writers) {
    programs.emplace_back([&unanswered, path = writer->slavePath()] {
      SlavePort port;
      for (int opening = 1; opening <= kOpenings; ++opening) {
        const bool answered = port.openAndWrite(path, Bytes(kDefaultIdQuery)) &&
                              port.read(kIdAnswerLength) == Bytes(kDefaultIdAnswer) &&
                              port.write(Header(0x18, 0, 0x10)) && Word(port.read(2)) == 0;
        port.close();
        if (!answered) {
          ++unanswered;
          return;
        }
      }
    });
  }
  for (std::thread& program : programs) program.join();
  EXPECT_EQ(unanswered, 0) << "programs of " << kWriters << " once left unanswered";
}

TEST_F(WriterTest, StopsPromptlyInTheMiddleOfAWait) {
  writer->setFaults({.replyDelay = 60s});
  ASSERT_TRUE(port.write(Bytes(kDefaultIdQuery)));
  ASSERT_TRUE(writer->waitForTrace([](auto trace) { return trace.size() == kIdQueryLength; }, 2s));
  const auto before = std::chrono::steady_clock::now();
  writer->stop();
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  EXPECT_TRUE(writer->sent().empty());
}

TEST_F(WriterTest, StartsAgainAfterAStop) {
  writer->stop();
  writer->start();
  EXPECT_EQ(resultWord(0x18, 0, 0x10), 0);
}

TEST(VirtualWriterPacing, TakesTheLineTimePerByteAndTheProgrammingTime) {
  VirtualWriterOptions options;
  options.pacing = LinePacing::Strict;
  options.programTimePerByte = 5ms;
  VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(options);
  ASSERT_TRUE(created.writer) << created.error;
  created.writer->start();
  SlavePort port;
  ASSERT_TRUE(port.open(created.writer->slavePath()));

  const auto before = std::chrono::steady_clock::now();
  ASSERT_TRUE(port.write(Bytes(kDefaultIdQuery)));
  ASSERT_EQ(port.read(kIdAnswerLength), Bytes(kDefaultIdAnswer));
  EXPECT_GE(std::chrono::steady_clock::now() - before, (18 + 21 - 1) * kByteTimeAt9600);

  ASSERT_TRUE(port.write(Header(0x31, 0, 32)));
  ASSERT_TRUE(port.write(std::vector<std::uint8_t>(32, 0x00)));
  const auto programming = std::chrono::steady_clock::now();
  EXPECT_EQ(port.read(3), (std::vector<std::uint8_t>{0x01, 0x02, 0x00}));
  EXPECT_GE(std::chrono::steady_clock::now() - programming, 32 * 5ms);
}

TEST(VirtualWriterChipFile, KeepsTheChipBetweenRuns) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vwriter-chip-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  VirtualWriterOptions options;
  options.chipFile = (dir / "chip.bin").string();
  {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(options);
    ASSERT_TRUE(created.writer) << created.error;
    EXPECT_EQ(created.writer->chip(), std::vector<std::uint8_t>(0x8000, 0xFF));  // no file yet
    created.writer->setChip(Pattern(0x100));
    std::string error;
    ASSERT_TRUE(created.writer->saveChipFile(&error)) << error;
  }
  {
    VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(options);
    ASSERT_TRUE(created.writer) << created.error;
    std::vector<std::uint8_t> expected(0x8000, 0xFF);
    std::copy_n(Pattern(0x100).begin(), 0x100, expected.begin());
    EXPECT_EQ(created.writer->chip(), expected);
  }
  options.chipFile = (dir / "missing-dir" / "chip.bin").string();
  VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(options);
  ASSERT_TRUE(created.writer) << created.error;
  std::string error;
  EXPECT_FALSE(created.writer->saveChipFile(&error));
  EXPECT_FALSE(error.empty());
  std::filesystem::remove_all(dir);
}

TEST(VirtualWriterOnFd, ServesAGivenDescriptor) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  VirtualWriter::Created created = VirtualWriter::OnFd(pair[0]);
  ASSERT_TRUE(created.writer) << created.error;
  EXPECT_TRUE(created.writer->slavePath().empty());
  created.writer->start();
  ASSERT_EQ(::write(pair[1], kDefaultIdQuery.data(), kDefaultIdQuery.size()),
            static_cast<ssize_t>(kDefaultIdQuery.size()));
  std::string answer;
  pollfd in{pair[1], POLLIN, 0};
  char buffer[kIdAnswerLength];
  while (answer.size() < kIdAnswerLength && ::poll(&in, 1, 2000) > 0) {
    const ssize_t got = ::read(pair[1], buffer, kIdAnswerLength - answer.size());
    if (got <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  EXPECT_EQ(answer, kDefaultIdAnswer);
  ::close(pair[1]);
}

}  // namespace
}  // namespace romwriter::testing
