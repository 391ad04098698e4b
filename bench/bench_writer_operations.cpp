// Whole 27256 upload, download and program against the virtual writer on a pseudo-terminal:
// unpaced with no programming time (the program's own cost), and with the writer's settings
// of `romwriter-cli simulate`: 1 ms programming time a byte, its replies paced at 9600 bit/s,
// and the bytes it receives either taken as they come (its default) or paced too (strict,
// the line's cost, with the share of a core that the program uses meanwhile). Strict pacing
// serves only the download over a pseudo-terminal: it takes the program's writes at once and
// then holds them until the paced writer has read most of them, past the program's time-out.
//
//   bench_writer_operations --benchmark_filter=Unpaced
//   bench_writer_operations --benchmark_filter=Replies9600   (about one and a half minutes)
//   bench_writer_operations --benchmark_filter=Strict9600    (about one minute)

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "virtualwriter/virtual_writer.h"
#include "writer/chip_verify.h"
#include "writer/writer_operations.h"

namespace romwriter {
namespace {

// The window without a window: the whole 27256, a loaded image, nothing shown.
class QuietPanel : public OperatorPanel {
 public:
  explicit QuietPanel(std::string port) : port_(std::move(port)) {
    for (std::size_t i = 0; i < image_.size(); ++i) image_[i] = static_cast<std::uint8_t>(i * 7);
  }
  std::int32_t StartAddress() override { return 0; }
  std::int32_t EndAddress() override { return 0x7FFF; }
  std::string RomTypeText() override { return "27256"; }
  std::string PortName() override { return port_; }
  void ShowStatus(std::string_view) override {}
  void ShowStatusAtOnce(std::string_view) override {}
  void Beep() override {}
  void ShowMessage(std::string_view) override {}
  bool AskYesNo(std::string_view, DefaultAnswer) override { return true; }
  void ShowWriterChecksum(std::uint16_t) override {}
  void SetUpProgress(ProgressBarId, std::int32_t) override {}
  void SetProgress(ProgressBarId, std::int32_t) override {}
  void HideProgress(ProgressBarId) override {}
  void ProcessMessages() override {}
  void SetPageControlEnabled(bool) override {}
  bool LoadImageFile(LoadDiagnostics&, LoadSummary& summary) override {
    summary.addresses.Insert(0, static_cast<std::int64_t>(kChipBytes));
    return true;
  }
  bool SendDespiteBadLines(const LoadDiagnostics&) override { return true; }
  bool LoadAgainWithOffset(std::string_view, std::optional<std::int64_t>) override { return false; }
  bool SendDespiteBytesOutside(std::string_view) override { return true; }
  void ApplyRomType() override {}
  ImageBuffer& ImageBuf() override { return image_; }

 private:
  std::string port_;
  ImageBuffer image_;
};

using Operation = OperationOutcome (WriterOperations::*)();

// Everything the operations do runs on the calling thread, so its CPU time is the program's;
// the writer serves on a thread of its own.
double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The programming time a byte that `romwriter-cli simulate` takes by default.
constexpr std::chrono::microseconds kSimulatedProgramTime{1000};

// What the chip holds when an operation starts: erased, or the panel's image (a verify that
// finds them equal).
enum class ChipStart { Erased, HoldsImage };

void RunOperation(benchmark::State& state,
                  const std::function<OperationOutcome(WriterOperations&)>& run, LinePacing pacing,
                  ChipStart chipStart = ChipStart::Erased) {
  VirtualWriterOptions options;
  options.pacing = pacing;
  options.programTimePerByte =
      pacing == LinePacing::None ? std::chrono::microseconds(0) : kSimulatedProgramTime;
  VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal(options);
  if (!created.writer) {
    state.SkipWithError(created.error.c_str());
    return;
  }
  VirtualWriter& writer = *created.writer;
  writer.start();
  QuietPanel panel(writer.slavePath());
  WriterOperations operations(panel);
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (chipStart == ChipStart::HoldsImage) {
      writer.setChip(std::span(panel.ImageBuf()).first(kWriterMemorySize));
    } else {
      writer.fillChip(0xFF);
    }
    writer.clearTrace();
    state.ResumeTiming();
    const double cpuBefore = ThreadCpuSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    const OperationOutcome outcome = run(operations);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    cpu += ThreadCpuSeconds() - cpuBefore;
    if (outcome != OperationOutcome::Done) {
      state.SkipWithError("the operation did not succeed");
      return;
    }
  }
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
  state.counters["cpu_s_per_run"] =
      cpu / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 0x8000);
}

std::function<OperationOutcome(WriterOperations&)> Calling(Operation operation) {
  return [operation](WriterOperations& o) { return (o.*operation)(); };
}

void Unpaced(benchmark::State& state, Operation operation) {
  RunOperation(state, Calling(operation), LinePacing::None);
}
void Replies9600(benchmark::State& state, Operation operation) {
  RunOperation(state, Calling(operation), LinePacing::Replies);
}
void Strict9600(benchmark::State& state, Operation operation) {
  RunOperation(state, Calling(operation), LinePacing::Strict);
}
// The whole 27256 read back and compared with the image buffer (target: under 0.5 s of the
// program's own CPU time).
void UnpacedVerify(benchmark::State& state) {
  RunOperation(
      state, [](WriterOperations& o) { return o.VerifyChipAgainstBuffer().outcome; },
      LinePacing::None, ChipStart::HoldsImage);
}

BENCHMARK_CAPTURE(Unpaced, Upload, &WriterOperations::UploadFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Unpaced, Download, &WriterOperations::ReadChipToBuffer)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Unpaced, Program, &WriterOperations::ProgramFromBuffer)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UnpacedVerify)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Replies9600, Upload, &WriterOperations::UploadFile)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Replies9600, Download, &WriterOperations::ReadChipToBuffer)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Replies9600, Program, &WriterOperations::ProgramFromBuffer)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Strict9600, Download, &WriterOperations::ReadChipToBuffer)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace romwriter

BENCHMARK_MAIN();
