/*
 * Drives the virtual writer through each fault these tests inject, and checks both the fault
 * itself and that the writer serves normally once it is cleared. Each test sets a WriterFaults
 * value through set() and provokes the fault with raw port bytes or the fixture's command helpers.
 * Many tests then clear the fault and run a plain command, whose expected answer shows that no
 * stray bytes were left on the line.
 */
#include <chrono>

#include "writer_fixture.h"

namespace romwriter::testing {
namespace {

using namespace std::chrono_literals;

class FaultTest : public WriterTest {
 protected:
  void set(const WriterFaults& faults) { writer->setFaults(faults); }
  void clearFaults() { writer->setFaults({}); }
  // Waits until the writer has taken in every byte that was written to it.
  void waitUntilReceived(std::size_t count) {
    // The fault is cleared only after this, so the writer has handled those bytes under the fault
    // rather than racing the clear.
    ASSERT_TRUE(writer->waitForBytes(TraceDirection::Received, count, 2s));
  }
};

TEST_F(FaultTest, NoAnswer) {
  set({.noAnswer = true});
  ASSERT_TRUE(port.write(Bytes(kDefaultIdQuery)));
  waitUntilReceived(kIdQueryLength);
  // The query came in while the writer was silent, so after clearing the fault, identify() sees
  // the next answer as the first bytes back.
  clearFaults();
  identify();  // nothing came back before this answer
  EXPECT_EQ(writer->sent(), Bytes(kDefaultIdAnswer));
}

TEST_F(FaultTest, WrongOrShortAnswerAndNoHeaderTakenAfterIt) {
  // One answer runs past the right one and one stops short of it; each is read in full before the
  // next command.
  for (const std::string answer : {"TEVO-ROM WRITER V1.01", "TEVO-ROM"}) {
    set({.answer = answer});
    ASSERT_TRUE(port.write(Bytes(kDefaultIdQuery)));
    EXPECT_EQ(port.read(answer.size()), Bytes(answer));
    waitUntilReceived(writer->received().size());
    clearFaults();
    // A zero result word read straight after shows that the writer took no header out of what
    // followed the wrong answer.
    EXPECT_EQ(resultWord(0x18, 0, 0x10), 0);
  }
}

TEST_F(FaultTest, ResultWord) {
  set({.resultWord = 0x1234});
  for (std::uint8_t commandByte : {0x15, 0x17, 0x18}) {
    EXPECT_EQ(resultWord(commandByte, 0, 0x10), 0x1234) << int(commandByte);
  }
  EXPECT_EQ(checksum(0, 0x10), 0x0FF0);  // the checksum is not a result word
}

TEST_F(FaultTest, ChecksumOffByOne) {
  set({.checksumOffByOne = true});
  EXPECT_EQ(checksum(0, 0x10), 0x0FF1);
  writer->fillMemory(0xFF);
  EXPECT_EQ(checksum(0, 0x8000), 0x8001);  // 0x7F8000 + 1, low 16 bits
}

TEST_F(FaultTest, NoChecksum) {
  set({.noChecksum = true});
  command(0x19, 0, 0x10);
  // Waiting for the command to complete, rather than reading, shows that the checksum was skipped
  // and not merely late.
  ASSERT_TRUE(writer->waitForCompletedCommands(1, 2s));
  clearFaults();
  EXPECT_EQ(checksum(0, 0x10), 0x0FF0);  // the first bytes back after the silent one
}

TEST_F(FaultTest, WriteErrorAtAnAddress) {
  set({.writeErrorAt = 0x0021});
  command(0x31, 0, 0x40);
  ASSERT_TRUE(port.write(std::vector<std::uint8_t>(0x40, 0x00)));
  // A progress byte follows every 16 bytes, so 0x01 and 0x02 come after 0x1F; the byte at 0x21
  // then fails with 0xFF and programming stops, leaving 0x21 erased.
  EXPECT_EQ(port.read(3), (std::vector<std::uint8_t>{0x01, 0x02, 0xFF}));
  EXPECT_EQ(writer->chip()[0x20], 0x00);
  EXPECT_EQ(writer->chip()[0x21], 0xFF);

  writer->fillMemory(0x00);
  command(0x42, 0x0010, 0x40);  // from memory, on a 2864
  // From memory at 0x0010, 0x0021 is the eighteenth byte, so only one progress byte comes before
  // the failure.
  EXPECT_EQ(port.read(2), (std::vector<std::uint8_t>{0x01, 0xFF}));
}

TEST_F(FaultTest, StalledStatusBytesWhileProgrammingGoesOn) {
  set({.statusBytesBeforeStall = 1});
  writer->fillMemory(0x00);
  command(0x32, 0, 0x40);
  EXPECT_EQ(port.read(1), std::vector<std::uint8_t>{0x01});
  ASSERT_TRUE(writer->waitForCompletedCommands(1, 2s));
  // After one status byte the run is silent, yet the chip is still programmed to its last address.
  EXPECT_EQ(writer->chip()[0x3F], 0x00);
  EXPECT_EQ(resultWord(0x37, 0, 0x40), 0);  // no status byte came in between
}

TEST_F(FaultTest, HeldWriteStatusWaitsForTheRelease) {
  writer->holdWriteStatus(true);
  command(0x31, 0, 0x40);
  ASSERT_TRUE(port.write(std::vector<std::uint8_t>(0x40, 0x00)));
  EXPECT_TRUE(port.read(1, 200ms).empty());  // the first progress byte is due after 16 bytes
  writer->holdWriteStatus(false);
  // Once released, the four held progress bytes for 0x40 bytes come out, followed by 0x00 for
  // done.
  EXPECT_EQ(port.read(5), (std::vector<std::uint8_t>{0x01, 0x02, 0x03, 0x04, 0x00}));
  EXPECT_EQ(writer->chip()[0x3F], 0x00);
}

TEST_F(FaultTest, MisreadOnceReadsOneAddressWrongOnceWithAMatchingChecksum) {
  std::vector<std::uint8_t> chip(0x8000, 0x00);
  chip[0x12] = 0x5A;
  writer->setChip(chip);
  set({.misreadOnce = WriterFaults::Misread{0x0012, 0x20}});
  command(0x14, 0x0010, 4);  // a 2764 read to the PC
  // The byte at 0x0012 is read once with 0x20 applied, giving 0x7A instead of 0x5A.
  EXPECT_EQ(port.read(4), (std::vector<std::uint8_t>{0x00, 0x00, 0x7A, 0x00}));
  EXPECT_EQ(checksum(0x0010, 4), 0x007A);  // the writer sums what it read
  // The second read of the same range is right again, and the chip itself never changed.
  command(0x14, 0x0010, 4);
  EXPECT_EQ(port.read(4), (std::vector<std::uint8_t>{0x00, 0x00, 0x5A, 0x00}));
  EXPECT_EQ(writer->chip()[0x12], 0x5A);
}

TEST_F(FaultTest, ReplyDelay) {
  set({.replyDelay = 100ms});
  const auto before = std::chrono::steady_clock::now();
  EXPECT_EQ(resultWord(0x18, 0, 0x10), 0);
  EXPECT_GE(std::chrono::steady_clock::now() - before, 200ms);  // the answer and the word
}

TEST_F(FaultTest, HangUpAfterBytes) {
  set({.hangUpAfterBytes = kIdQueryLength + 10});
  ASSERT_TRUE(port.write(Bytes(kDefaultIdQuery)));
  EXPECT_TRUE(port.waitForHangUp());
  EXPECT_TRUE(writer->hungUp());
  EXPECT_EQ(writer->sent(), Bytes(kDefaultIdAnswer.substr(0, 10)));
}

}  // namespace
}  // namespace romwriter::testing
