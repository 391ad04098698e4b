/*
 * Drives Trs232c against a pseudo-terminal pair: the port opens the slave path while the test
 * plays the far end through PtyLine and reads the slave's termios to see what Open and Close left
 * there. The fixture builds a fresh line and a port aimed at it with 200 ms time-outs for each
 * test, and tests may change port fields before calling Open. Line events such as OnRXCHAR and
 * OnPACKET are only raised when DeliverUntil drains the port's LineEventQueue on the test thread.
 * Cancellation is checked on a port built from a CancellationToken rather than through the
 * fixture.
 */
#include <signal.h>
#include <termios.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "platform/cancellation_token.h"
#include "pty_line.h"
#include "serial/rs232c.h"
#include "serial/termios2_bit_rate.h"
#include "wait_until.h"

namespace romwriter {
namespace {

using namespace std::chrono_literals;
using testing::DeliverUntil;
using testing::PtyLine;
using testing::WaitUntil;
using Clock = std::chrono::steady_clock;

// Used for both the receive and the transmit time-out; timing checks accept 5 ms early and up to
// 1500 ms late to allow for scheduling.
constexpr std::int32_t kTimeoutMs = 200;

// Counts up from 1 and wraps in uint8_t: Pattern(300) is 1..255, then 0, then 1..44.
std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
  return bytes;
}

class Rs232cPtyTest : public ::testing::Test {
 protected:
  // Configuring in the constructor lets a test body change fields such as rxtimeout or charbit
  // before its own Open.
  Rs232cPtyTest() { Configure(port); }

  // Shared with the second ports in the exclusivity tests so that both name the same slave.
  void Configure(Trs232c& component) const {
    component.portname = line.SlavePath();
    component.rxtimeout = kTimeoutMs;
    component.txtimeout = kTimeoutMs;
  }
  // EXPECT rather than ASSERT because a value is returned; if tcgetattr fails, the zeroed settings
  // come back.
  termios SlaveSettings() const {
    termios settings{};
    EXPECT_EQ(tcgetattr(line.Slave(), &settings), 0);
    return settings;
  }

  // Declared before port, so the line exists when the constructor reads SlavePath and outlives the
  // port.
  PtyLine line;
  Trs232c port;
};

TEST_F(Rs232cPtyTest, BlocksAndBytesCrossTheLineBothWays) {
  ASSERT_TRUE(port.Open());
  const auto outgoing = Pattern(300);
  // 300 bytes cross the wrap from 255 to 0, so a byte lost or repeated there shows up.
  EXPECT_TRUE(port.WriteBlock(outgoing));
  EXPECT_EQ(line.Receive(outgoing.size()), outgoing);

  const auto incoming = Pattern(200);
  line.Send(incoming);
  std::vector<std::uint8_t> received(incoming.size());
  EXPECT_TRUE(port.ReadBlock(received));
  EXPECT_EQ(received, incoming);

  EXPECT_TRUE(port.WriteByte(0xA5));
  EXPECT_EQ(line.Receive(1), std::vector<std::uint8_t>{0xA5});
  line.Send(std::array<std::uint8_t, 1>{0x5A});
  std::uint8_t value = 0;
  EXPECT_TRUE(port.ReadByte(value));
  EXPECT_EQ(value, 0x5A);
}

TEST_F(Rs232cPtyTest, AShortReadFailsAfterTheTimeoutAndLeavesTheBufferAlone) {
  ASSERT_TRUE(port.Open());
  const auto sent = Pattern(20);
  line.Send(sent);
  std::array<std::uint8_t, 24> buffer;
  buffer.fill(0xEE);

  const auto start = Clock::now();
  // Asking for 21 bytes when 20 were sent makes the read wait out the whole time-out; the 20 that
  // came still land at the front of the buffer, as the check below confirms.
  EXPECT_FALSE(port.ReadBlock(std::span(buffer).first(21)));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(kTimeoutMs - 5));
  EXPECT_LT(elapsed, std::chrono::milliseconds(kTimeoutMs + 1500));
  EXPECT_TRUE(std::equal(sent.begin(), sent.end(), buffer.begin()));

  // A byte that comes after the failed read waits in the queue; it never lands in the buffer.
  line.Send(std::array<std::uint8_t, 1>{0x77});
  // Nothing announces arrival on the master side, so the queue count is polled.
  ASSERT_TRUE(WaitUntil([&] { return port.InQueue() == 1; }));
  EXPECT_TRUE(std::all_of(buffer.begin() + 20, buffer.end(), [](auto b) { return b == 0xEE; }));
}

TEST_F(Rs232cPtyTest, AReadOfQueuedBytesNeedsNoWait) {
  // With no receive time-out the read only succeeds because the bytes are already queued.
  port.rxtimeout = 0;
  ASSERT_TRUE(port.Open());
  line.Send(Pattern(5));
  // Waiting until all 5 are queued keeps the zero-timeout read from racing the pseudo-terminal.
  ASSERT_TRUE(WaitUntil([&] { return port.InQueue() == 5; }));
  std::array<std::uint8_t, 11> buffer;
  buffer.fill(0xEE);
  // Takes 2 of the 5 bytes, so 3 stay queued and nothing past the requested span is touched.
  EXPECT_TRUE(port.ReadBlock(std::span(buffer).first(2)));
  EXPECT_EQ(buffer[0], 1);
  EXPECT_EQ(buffer[1], 2);
  EXPECT_TRUE(std::all_of(buffer.begin() + 2, buffer.end(), [](auto b) { return b == 0xEE; }));
  EXPECT_EQ(port.InQueue(), 3);
}

TEST_F(Rs232cPtyTest, InQueueCountsWhatWaitsAndReadByteTakesIt) {
  ASSERT_TRUE(port.Open());
  EXPECT_EQ(port.InQueue(), 0);
  line.Send(std::array<std::uint8_t, 3>{7, 8, 9});
  ASSERT_TRUE(WaitUntil([&] { return port.InQueue() == 3; }));
  std::uint8_t value = 0;
  for (std::uint8_t expected : {7, 8, 9}) {
    EXPECT_TRUE(port.ReadByte(value));
    EXPECT_EQ(value, expected);
  }
  EXPECT_EQ(port.InQueue(), 0);

  value = 0x42;
  // A short time-out ends the failing read quickly; the failed ReadByte must leave value as it
  // was.
  port.rxtimeout = 20;
  EXPECT_FALSE(port.ReadByte(value));
  EXPECT_EQ(value, 0x42);
}

TEST_F(Rs232cPtyTest, AWriteNobodyTakesFailsWithinTheTimeout) {
  ASSERT_TRUE(port.Open());
  // Far more than the pseudo-terminal buffers while its master side is not read.
  const std::vector<std::uint8_t> block(1 << 20, 0x55);
  const auto start = Clock::now();
  EXPECT_FALSE(port.WriteBlock(block));
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(kTimeoutMs - 5));
  EXPECT_LT(elapsed, std::chrono::milliseconds(kTimeoutMs + 1500));
  // A timed-out write leaves the port open.
  EXPECT_TRUE(port.IsOpen());
}

TEST_F(Rs232cPtyTest, WaitForInputEndsWithTheFirstByteOrTheTimeout) {
  ASSERT_TRUE(port.Open());
  // Nothing has been sent, so the 20 ms wait times out.
  EXPECT_EQ(port.WaitForInput(20ms), InputWait::TimedOut);
  // The byte may arrive before or during the wait; either way Arrived is expected.
  std::thread sender([&] { line.Send(std::array<std::uint8_t, 1>{1}); });
  EXPECT_EQ(port.WaitForInput(2s), InputWait::Arrived);
  sender.join();
}

TEST_F(Rs232cPtyTest, WaitForInputTellsALostLineAtOnce) {
  ASSERT_TRUE(port.Open());
  // After the hang-up, LineLost must come back well before the 2 s limit.
  line.HangUp();
  const auto start = Clock::now();
  EXPECT_EQ(port.WaitForInput(2s), InputWait::LineLost);
  EXPECT_LT(Clock::now() - start, 1s);
}

TEST_F(Rs232cPtyTest, APortInUseCannotBeOpenedAgain) {
  ASSERT_TRUE(port.Open());
  Trs232c second;
  Configure(second);
  // The first port holds the device, so the second is refused with EWOULDBLOCK; once it is closed
  // the roles swap.
  EXPECT_FALSE(second.Open());
  EXPECT_EQ(second.LastOpenError(), EWOULDBLOCK);

  EXPECT_TRUE(port.Close());
  EXPECT_TRUE(second.Open());
  EXPECT_FALSE(port.Open());
}

TEST_F(Rs232cPtyTest, AFailedOpenLeavesThePortFree) {
  // Nine data bits are refused with EINVAL; the later successful Open and the refused second port
  // show that the failed attempt left no hold on the device behind.
  port.charbit = 9;
  EXPECT_FALSE(port.Open());
  EXPECT_EQ(port.LastOpenError(), EINVAL);
  port.charbit = 8;
  ASSERT_TRUE(port.Open());
  Trs232c second;
  Configure(second);
  EXPECT_FALSE(second.Open());
}

TEST_F(Rs232cPtyTest, AMissingPortFailsWithTheSystemsReason) {
  port.portname = "/dev/no-such-port";
  port.debug = true;
  std::vector<std::string> messages;
  // The hook is cleared right after Open, because its lambda refers to a local vector that ends
  // with this test.
  SetRs232cMessageHook([&](const std::string& text) { messages.push_back(text); });
  EXPECT_FALSE(port.Open());
  SetRs232cMessageHook({});
  EXPECT_EQ(port.LastOpenError(), ENOENT);
  EXPECT_EQ(messages, std::vector<std::string>{"回線オープンエラー"});
}

TEST_F(Rs232cPtyTest, OpenPutsTheLineInRawMode) {
  ASSERT_TRUE(port.Open());
  const termios settings = SlaveSettings();
  // Echo, canonical input and signal keys are off, output processing is off, and input translation
  // and software flow control are off.
  EXPECT_EQ(settings.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  EXPECT_EQ(settings.c_oflag & OPOST, 0u);
  EXPECT_EQ(settings.c_iflag & (ICRNL | IXON | IXOFF | ISTRIP), 0u);
  // CLOCAL and CREAD are on and HUPCL is off; the character format is 8 data bits with no parity,
  // one stop bit and no hardware flow control.
  EXPECT_EQ(settings.c_cflag & (CLOCAL | CREAD), CLOCAL | CREAD);
  EXPECT_EQ(settings.c_cflag & HUPCL, 0u);
  EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
  // VMIN and VTIME of 0 make a read return at once with whatever is queued; 9600 is expected
  // because the fixture leaves bps unset.
  EXPECT_EQ(settings.c_cc[VMIN], 0);
  EXPECT_EQ(settings.c_cc[VTIME], 0);
  EXPECT_EQ(cfgetospeed(&settings), static_cast<speed_t>(B9600));
}

// The device may be the user's own terminal: whatever the line settings, Close leaves it
// cooked at the rate it had, as Open found it.
class FoundSettingsTest : public Rs232cPtyTest, public ::testing::WithParamInterface<int> {};

// Puts the slave in cooked mode at 38400, opens and closes the port at the parameter's rate, and
// expects every flag, every control character and the rate to come back unchanged.
TEST_P(FoundSettingsTest, CloseRestoresThem) {
  termios found = SlaveSettings();
  cfsetspeed(&found, B38400);
  found.c_oflag |= OPOST | ONLCR;
  found.c_lflag |= ICANON | ECHO | ISIG;
  ASSERT_EQ(tcsetattr(line.Slave(), TCSANOW, &found), 0);
  // Read again, so the comparison uses what the pseudo-terminal actually kept rather than what was
  // asked for.
  found = SlaveSettings();
  port.bps = GetParam();
  ASSERT_TRUE(port.Open());
  ASSERT_TRUE(port.Close());
  const termios restored = SlaveSettings();
  EXPECT_EQ(restored.c_iflag, found.c_iflag);
  EXPECT_EQ(restored.c_oflag, found.c_oflag);
  EXPECT_EQ(restored.c_cflag, found.c_cflag);
  EXPECT_EQ(restored.c_lflag, found.c_lflag);
  EXPECT_TRUE(std::equal(std::begin(restored.c_cc), std::end(restored.c_cc), found.c_cc));
  // Holds for 31250 too, a rate with no B constant, so restoring must also undo a rate set outside
  // termios.
  EXPECT_EQ(GetTermios2BitRate(line.Slave()), 38400u);
}

// 9600 has a standard speed constant and 31250 does not.
INSTANTIATE_TEST_SUITE_P(BitRates, FoundSettingsTest, ::testing::Values(9600, 31250));

// Once its token is set, a port moves no more bytes and ends every wait at once, long
// time-outs and bytes already waiting notwithstanding, so an interrupted operation ends at its
// next transfer and closes the port.
TEST(CancelledPortTest, EndsItsWaitsAtOnceAndMovesNoBytes) {
  // Built outside the fixture so that the port can take the token through NativeCommPortSystem.
  PtyLine line;
  CancellationToken stop;
  Trs232c port(NativeCommPortSystem(stop));
  port.portname = line.SlavePath();
  // Waits of 60 s are far beyond the 30 s bound checked below, so only the token can end them in
  // time.
  port.rxtimeout = 60000;
  port.txtimeout = 60000;
  ASSERT_TRUE(port.Open());
  const auto started = Clock::now();
  // Cancel may run before ReadByte starts or while it waits; either way the read must fail.
  std::thread interrupter([&stop] { stop.Cancel(SIGINT); });
  std::uint8_t byte = 0;
  EXPECT_FALSE(port.ReadByte(byte));  // waiting when the token is set, or already cancelled
  interrupter.join();
  // Bytes that are waiting after cancellation must still not be read.
  line.Send(Pattern(3));
  EXPECT_FALSE(port.ReadByte(byte));
  EXPECT_EQ(port.WaitForInput(60s), InputWait::LineLost);
  EXPECT_FALSE(port.WriteByte(0x55));
  EXPECT_LT(Clock::now() - started, 30s);
  EXPECT_TRUE(port.Close());
  // Nothing reaches the line within 100 ms, so the cancelled WriteByte moved no byte.
  EXPECT_TRUE(line.Receive(1, 100ms).empty());
}

// stopbit and paritymode are the strings Trs232c accepts for those settings.
struct LineCase {
  std::int32_t charbit;
  const char* stopbit;
  const char* paritymode;
  std::int32_t bps;
  tcflag_t cflag;  // the character size, stop-bit and parity bits expected
};

class LineSettingsTest : public Rs232cPtyTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineSettingsTest, ReachTheTerminal) {
  port.charbit = GetParam().charbit;
  port.stopbit = GetParam().stopbit;
  port.paritymode = GetParam().paritymode;
  port.bps = GetParam().bps;
  ASSERT_TRUE(port.Open());
  // A pseudo-terminal forces 8 data bits and clears the parity enable whatever it is told; the
  // kind of parity (odd, mark or space), the stop bits and the bit rate it keeps.
  constexpr tcflag_t kLineBits = CSIZE | CSTOPB | PARENB | PARODD | CMSPAR;
  // For {7, "2", even}: CS7|CSTOPB|PARENB loses CSIZE and PARENB to leave CSTOPB, then gains CS8,
  // giving CS8|CSTOPB.
  const tcflag_t forced = (GetParam().cflag & ~(CSIZE | PARENB)) | CS8;
  const termios settings = SlaveSettings();
  EXPECT_EQ(settings.c_cflag & kLineBits, forced);
  // 12345 has no standard speed constant, so this checks the rate set outside plain termios as
  // well.
  EXPECT_EQ(GetTermios2BitRate(line.Slave()), static_cast<std::uint32_t>(GetParam().bps));
}

INSTANTIATE_TEST_SUITE_P(Lines, LineSettingsTest,
                         ::testing::Values(LineCase{7, "2", "偶数", 4800, CS7 | CSTOPB | PARENB},
                                           LineCase{8, "1", "ｏｄｄ", 19200, CS8 | PARENB | PARODD},
                                           LineCase{5, "1.5", "マーク", 1200,
                                                    CS5 | CSTOPB | PARENB | CMSPAR | PARODD},
                                           LineCase{6, "1", "space", 115200, CS6 | PARENB | CMSPAR},
                                           LineCase{8, "1", "無し", 12345, CS8}));

class RefusedLineTest : public Rs232cPtyTest, public ::testing::WithParamInterface<LineCase> {};

// Each case is refused when the line is set up, not when the device is opened, so exactly one
// line-setting message is expected.
TEST_P(RefusedLineTest, FailsTheLineSettingStep) {
  port.charbit = GetParam().charbit;
  port.stopbit = GetParam().stopbit;
  port.bps = GetParam().bps;
  port.debug = true;
  std::vector<std::string> messages;
  SetRs232cMessageHook([&](const std::string& text) { messages.push_back(text); });
  EXPECT_FALSE(port.Open());
  SetRs232cMessageHook({});
  EXPECT_EQ(messages, std::vector<std::string>{"通信条件設定エラー"});
}

// 1.5 stop bits with 8 data bits, 2 stop bits with 5 data bits, 4 data bits and a rate of 0; cflag
// is not used here.
INSTANTIATE_TEST_SUITE_P(Lines, RefusedLineTest,
                         ::testing::Values(LineCase{8, "1.5", "無し", 9600, 0},
                                           LineCase{5, "2", "無し", 9600, 0},
                                           LineCase{4, "1", "無し", 9600, 0},
                                           LineCase{8, "1", "無し", 0, 0}));

TEST_F(Rs232cPtyTest, FlowControlBitsReachTheTerminal) {
  // Together these flags must turn on INPCK, IXON, IXOFF and CRTSCTS on the slave.
  port.setFlow(
      {rsflow::dfBinary, rsflow::dfParity, rsflow::dfOutxCtsFlow, rsflow::dfOutX, rsflow::dfInX});
  // These become VSTART and VSTOP.
  port.XonChar = 0x01;
  port.XoffChar = 0x02;
  ASSERT_TRUE(port.Open());
  const termios settings = SlaveSettings();
  EXPECT_EQ(settings.c_iflag & (INPCK | IXON | IXOFF), INPCK | IXON | IXOFF);
  EXPECT_NE(settings.c_cflag & CRTSCTS, 0u);
  EXPECT_EQ(settings.c_cc[VSTART], 0x01);
  EXPECT_EQ(settings.c_cc[VSTOP], 0x02);
}

TEST_F(Rs232cPtyTest, ModemLinesCannotBeDrivenOnAPseudoTerminal) {
  bool opened = false;
  // OnOpen runs inside Open, as opened is true as soon as Open returns; a pseudo-terminal has no
  // modem lines, so both calls fail.
  port.OnOpen = [&](Trs232c& sender) {
    opened = true;
    EXPECT_FALSE(sender.SetDTR(true));
    EXPECT_FALSE(sender.SetRTS(true));
  };
  ASSERT_TRUE(port.Open());
  EXPECT_TRUE(opened);
}

TEST_F(Rs232cPtyTest, ReceivedCharactersRaiseRxcharOnTheCreatingThread) {
  int raised = 0;
  const auto creatingThread = std::this_thread::get_id();
  // DeliverUntil drains events on this thread, so the handler must run here with the bytes already
  // counted in the queue.
  port.OnRXCHAR = [&](Trs232c& sender) {
    EXPECT_EQ(std::this_thread::get_id(), creatingThread);
    EXPECT_GT(sender.InQueue(), 0);
    ++raised;
  };
  ASSERT_TRUE(port.Open());
  line.Send(std::array<std::uint8_t, 3>{1, 2, 3});
  ASSERT_TRUE(DeliverUntil(port, [&] { return raised > 0; }));
  std::array<std::uint8_t, 3> bytes{};
  EXPECT_TRUE(port.ReadBlock(bytes));
  EXPECT_EQ(bytes, (std::array<std::uint8_t, 3>{1, 2, 3}));

  // Bytes left unread do not raise it again; a new byte does.
  const int before = raised;
  line.Send(std::array<std::uint8_t, 1>{4});
  ASSERT_TRUE(DeliverUntil(port, [&] { return raised > before; }));
}

TEST_F(Rs232cPtyTest, PacketComesBeforeRxcharOnceTheQueueHoldsPacketsize) {
  std::vector<std::pair<std::string, std::int32_t>> raised;
  // Each byte is sent alone and its event delivered before the next, so the queue grows 1, 2, 3,
  // 4.
  port.packetsize = 4;
  port.OnPACKET = [&](Trs232c& sender) { raised.emplace_back("PACKET", sender.InQueue()); };
  port.OnRXCHAR = [&](Trs232c& sender) { raised.emplace_back("RXCHAR", sender.InQueue()); };
  ASSERT_TRUE(port.Open());
  for (std::uint8_t byte = 1; byte <= 4; ++byte) {
    const std::size_t seen = raised.size();
    line.Send(std::array<std::uint8_t, 1>{byte});
    ASSERT_TRUE(DeliverUntil(port, [&] { return raised.size() > seen; }));
  }
  // The watcher posts one wake-up's two messages one after the other: wait for both.
  ASSERT_TRUE(DeliverUntil(port, [&] {
    const auto packet =
        std::find_if(raised.begin(), raised.end(), [](auto& e) { return e.first == "PACKET"; });
    return packet != raised.end() && std::next(packet) != raised.end();
  }));
  // Each PACKET saw the queue at 4 and is followed directly by an RXCHAR.
  for (std::size_t i = 0; i < raised.size(); ++i) {
    if (raised[i].first != "PACKET") continue;
    EXPECT_EQ(raised[i].second, 4);
    ASSERT_LT(i + 1, raised.size());
    EXPECT_EQ(raised[i + 1].first, "RXCHAR");
  }
}

TEST_F(Rs232cPtyTest, CloseEndsAWatcherThatNeverSawAnEvent) {
  // The installed handlers give the port an event watcher; Close must stop it within 2 s even
  // though no event came, and the port must then reopen.
  port.OnRXCHAR = [](Trs232c&) {};
  port.OnCTS = [](Trs232c&) {};
  ASSERT_TRUE(port.Open());
  const auto start = Clock::now();
  EXPECT_TRUE(port.Close());
  EXPECT_LT(Clock::now() - start, 2s);
  EXPECT_TRUE(port.Open());
}

}  // namespace
}  // namespace romwriter
