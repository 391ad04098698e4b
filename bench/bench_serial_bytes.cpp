#include <poll.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "../tests/serial/pty_line.h"
#include "serial/rs232c.h"

namespace romwriter {
namespace {

constexpr std::int64_t kBytes = 32 * 1024;

// The far end of the line on its own thread: sends back (or just takes) what arrives.
class Peer {
 public:
  Peer(const testing::PtyLine& line, bool echo)
      : thread_([this, &line, echo] { Run(line.Master(), echo); }) {}
  ~Peer() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run(int master, bool echo) {
    std::uint8_t chunk[4096];
    while (!stop_) {
      pollfd entry{master, POLLIN, 0};
      if (poll(&entry, 1, 20) <= 0) continue;
      const ssize_t count = ::read(master, chunk, sizeof chunk);
      if (count > 0 && echo) benchmark::DoNotOptimize(::write(master, chunk, count));
    }
  }

  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void OpenOn(Trs232c& port, const testing::PtyLine& line) {
  port.portname = line.SlavePath();
  port.rxtimeout = 2000;
  port.txtimeout = 2000;
  port.Open();
}

// The component's own cost: the benchmarking thread's CPU time per byte. The wall-clock
// time also holds the pseudo-terminal's hand-over between threads, which is not ours.
void PerByte(benchmark::State& state) {
  state.counters["cpu_per_byte"] = benchmark::Counter(
      static_cast<double>(kBytes),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// 32 KiB, each byte written with WriteByte and its echo read back with ReadByte.
void BM_WriteByteReadByteEcho(benchmark::State& state) {
  testing::PtyLine line;
  Peer peer(line, true);
  Trs232c port;
  OpenOn(port, line);
  for (auto _ : state) {
    for (std::int64_t i = 0; i < kBytes; ++i) {
      std::uint8_t echoed = 0;
      if (!port.WriteByte(static_cast<std::uint8_t>(i)) || !port.ReadByte(echoed)) {
        state.SkipWithError("transfer failed");
        return;
      }
    }
  }
  PerByte(state);
}
BENCHMARK(BM_WriteByteReadByteEcho)->Unit(benchmark::kMillisecond);

// 32 KiB through WriteByte alone, the peer taking them.
void BM_WriteByte(benchmark::State& state) {
  testing::PtyLine line;
  Peer peer(line, false);
  Trs232c port;
  OpenOn(port, line);
  for (auto _ : state) {
    for (std::int64_t i = 0; i < kBytes; ++i) {
      if (!port.WriteByte(static_cast<std::uint8_t>(i))) {
        state.SkipWithError("write failed");
        return;
      }
    }
  }
  PerByte(state);
}
BENCHMARK(BM_WriteByte)->Unit(benchmark::kMillisecond);

// 32 KiB already waiting in the queue, taken with ReadByte alone.
void BM_ReadByte(benchmark::State& state) {
  testing::PtyLine line;
  Trs232c port;
  OpenOn(port, line);
  const std::vector<std::uint8_t> block(kBytes, 0x5A);
  for (auto _ : state) {
    state.PauseTiming();
    std::thread sender([&] { line.Send(block); });
    state.ResumeTiming();
    std::uint8_t value = 0;
    for (std::int64_t i = 0; i < kBytes; ++i) {
      if (!port.ReadByte(value)) {
        state.SkipWithError("read failed");
        sender.join();
        return;
      }
    }
    sender.join();
  }
  PerByte(state);
}
BENCHMARK(BM_ReadByte)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace romwriter

BENCHMARK_MAIN();
