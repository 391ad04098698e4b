// The Win32 port's transfers and waits against a cancellation token. A named pipe stands in for
// the line: it takes the same overlapped reads and writes as a comm device.
#include "serial/win32_comm_macros.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>
#include <thread>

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

}  // namespace
}  // namespace romwriter
