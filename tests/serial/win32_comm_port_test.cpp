// The Win32 port's transfers and waits. A named pipe stands in for the line: it takes the same
// overlapped reads and writes as a comm device (the comm calls fail on it).
#include "serial/win32_comm_macros.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/cancellation_token.h"
#include "platform/win32_unique_handle.h"
#include "serial/comm_port.h"

namespace romwriter {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The far end of the line: a pipe server the port opens by its name.
class PipeLine {
 public:
  PipeLine()
      : name_("\\\\.\\pipe\\romwriter-test-" + std::to_string(GetCurrentProcessId())),
        server_(CreateNamedPipeA(name_.c_str(), PIPE_ACCESS_DUPLEX,
                                 PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0,
                                 nullptr)) {}

  const std::string& Name() const { return name_; }
  bool Valid() const { return static_cast<bool>(server_); }

  bool Send(std::uint8_t byte) {
    DWORD written = 0;
    return WriteFile(server_.get(), &byte, 1, &written, nullptr) && written == 1;
  }

  // What the port has put on the line so far; nothing is waited for.
  std::vector<std::uint8_t> Arrived() {
    DWORD available = 0;
    if (!PeekNamedPipe(server_.get(), nullptr, 0, nullptr, &available, nullptr)) return {};
    std::vector<std::uint8_t> bytes(available);
    DWORD read = 0;
    if (available > 0) ReadFile(server_.get(), bytes.data(), available, &read, nullptr);
    bytes.resize(read);
    return bytes;
  }

 private:
  std::string name_;
  UniqueHandle server_;
};

// Once its token is set, a port moves no more bytes and ends every wait at once, long
// time-outs and bytes already waiting notwithstanding.
TEST(Win32CancelledPortTest, EndsItsWaitsAtOnceAndMovesNoBytes) {
  PipeLine line;
  ASSERT_TRUE(line.Valid());
  CancellationToken stop;
  int error = 0;
  const std::unique_ptr<CommPort> port = NativeCommPortSystem(stop)->Open(line.Name(), error);
  ASSERT_NE(port, nullptr) << error;
  const auto started = Clock::now();
  std::thread interrupter([&stop] { stop.Cancel(SIGINT); });
  std::array<std::uint8_t, 1> byte{};
  EXPECT_EQ(port->Read(byte, 60s), 0u);  // waiting when the token is set, or already cancelled
  interrupter.join();
  ASSERT_TRUE(line.Send(0x55));
  EXPECT_EQ(port->Read(byte, 60s), 0u);
  EXPECT_EQ(port->WaitForInput(60s), InputWait::LineLost);
  EXPECT_EQ(port->Write(byte, 60s), 0u);
  EXPECT_LT(Clock::now() - started, 30s);
}

std::unique_ptr<CommPort> OpenPort(const PipeLine& line) {
  int error = 0;
  std::unique_ptr<CommPort> port = NativeCommPortSystem()->Open(line.Name(), error);
  EXPECT_NE(port, nullptr) << error;
  return port;
}

// Bytes written one at a time may be held back and sent together, but every one of them is on
// the line, in order, before the port looks for a reply, purges or closes; none is sent twice.
TEST(Win32CommPortTest, WrittenBytesAreOnTheLineBeforeTheNextStep) {
  const std::pair<const char*, void (*)(CommPort&)> nextSteps[] = {
      {"wait for input", [](CommPort& port) { port.WaitForInput(0ms); }},
      {"queued input", [](CommPort& port) { port.InputQueued(); }},
      {"read",
       [](CommPort& port) {
         std::array<std::uint8_t, 1> byte{};
         port.Read(byte, 0ms);
       }},
      {"purge", [](CommPort& port) { port.Purge(PURGE_RXCLEAR); }},
      {"close", [](CommPort& port) { port.Close(); }},
  };
  std::vector<std::uint8_t> sent(150);
  for (std::size_t i = 0; i < sent.size(); ++i) sent[i] = static_cast<std::uint8_t>(i * 7);
  for (const auto& [name, nextStep] : nextSteps) {
    PipeLine line;
    ASSERT_TRUE(line.Valid());
    const std::unique_ptr<CommPort> port = OpenPort(line);
    ASSERT_NE(port, nullptr);
    for (std::uint8_t byte : sent) ASSERT_EQ(port->Write(std::span(&byte, 1), 1s), 1u) << name;
    nextStep(*port);
    EXPECT_EQ(line.Arrived(), sent) << name;
  }
}

}  // namespace
}  // namespace romwriter
