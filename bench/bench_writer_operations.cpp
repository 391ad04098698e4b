// Whole 27256 upload, download and program against the virtual writer on a pseudo-terminal:
// unpaced with no programming time (the program's own cost, and the upload beside a minimal
// client's), and with the writer's settings of `romwriter-cli simulate`: 1 ms programming time a
// byte, its replies paced at 9600 bit/s, and the bytes it receives either taken as they come
// (its default) or delivered at 9600 bit/s too (strict). The paced runs print the time that the
// line itself takes for the operation beside the wall time (limit_s, of_limit). Strict pacing
// cannot serve the upload over a pseudo-terminal: it takes the program's writes at once, so the
// program asks for the checksum long before a paced writer has taken the data in.
//
//   bench_writer_operations --benchmark_filter=Unpaced
//   bench_writer_operations --benchmark_filter=Replies9600   (about two minutes)
//   bench_writer_operations --benchmark_filter=Strict9600    (about two minutes)

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "minimal_client.h"
#include "virtualwriter/virtual_writer.h"
#include "writer/chip_verify.h"
#include "writer/identification.h"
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

// The line's own time for an operation at 9600 bit/s, from the protocol: every byte that must
// cross the line after the one before it has (the PC sends the header once the writer has
// answered, the data once the header has gone, and asks for the checksum once the data are
// done), and the programming that the writer does not finish before the next byte has crossed.
constexpr double kByteSeconds = 10.0 / 9600;
constexpr double kProgramSeconds = std::chrono::duration<double>(kSimulatedProgramTime).count();
constexpr int kIdentifiedHeaderBytes = 18 + 21 + 5;  // the query, the answer and the header
constexpr int kChecksumBytes = kIdentifiedHeaderBytes + 2;
constexpr int kRangeBytes = 0x8000;

constexpr double TransferLimit() {
  return (kIdentifiedHeaderBytes + kRangeBytes + kChecksumBytes) * kByteSeconds;
}

// The blank check, the range's bytes each programmed once it has crossed and the byte before
// is done, the completion byte, and the checksum.
double ProgramLimit() {
  const double dataStart = (kChecksumBytes + kIdentifiedHeaderBytes) * kByteSeconds;
  double programmed = dataStart;
  for (int i = 1; i <= kRangeBytes; ++i) {
    programmed = std::max(programmed, dataStart + i * kByteSeconds) + kProgramSeconds;
  }
  return programmed + (1 + kChecksumBytes) * kByteSeconds;
}

void RunOperation(benchmark::State& state,
                  const std::function<OperationOutcome(WriterOperations&)>& run, LinePacing pacing,
                  double limitSeconds = 0, ChipStart chipStart = ChipStart::Erased) {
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
  const double runs = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
  state.counters["cpu_s_per_run"] = cpu / runs;
  if (limitSeconds > 0) {
    state.counters["limit_s"] = limitSeconds;
    state.counters["of_limit"] = wall / runs / limitSeconds;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 0x8000);
}

std::function<OperationOutcome(WriterOperations&)> Calling(Operation operation) {
  return [operation](WriterOperations& o) { return (o.*operation)(); };
}

void Unpaced(benchmark::State& state, Operation operation) {
  RunOperation(state, Calling(operation), LinePacing::None);
}
void Replies9600(benchmark::State& state, Operation operation, double limitSeconds) {
  RunOperation(state, Calling(operation), LinePacing::Replies, limitSeconds);
}
void Strict9600(benchmark::State& state, Operation operation, double limitSeconds) {
  RunOperation(state, Calling(operation), LinePacing::Strict, limitSeconds);
}
// The whole 27256 read back and compared with the image buffer (target: under 0.5 s of the
// program's own CPU time).
void UnpacedVerify(benchmark::State& state) {
  RunOperation(
      state, [](WriterOperations& o) { return o.VerifyChipAgainstBuffer().outcome; },
      LinePacing::None, 0, ChipStart::HoldsImage);
}

// The program's upload of the whole 27256 and the minimal client's, taking turns on one
// unpaced writer, each opening and closing the port itself: the wall time of each a run, and
// the program's over the client's (target: at most 2).
void UnpacedUploadBesideMinimalClient(benchmark::State& state) {
  VirtualWriter::Created created = VirtualWriter::OnPseudoTerminal();
  if (!created.writer) {
    state.SkipWithError(created.error.c_str());
    return;
  }
  VirtualWriter& writer = *created.writer;
  writer.start();
  QuietPanel panel(writer.slavePath());
  WriterOperations operations(panel);
  const std::span<const std::uint8_t> image = std::span(panel.ImageBuf()).first(kRangeBytes);
  using Clock = std::chrono::steady_clock;
  Clock::duration program{};
  Clock::duration minimal{};
  for (auto _ : state) {
    const Clock::time_point clientStart = Clock::now();
    bench::MinimalClient client{std::string(kDefaultIdQuery), std::string(kDefaultIdAnswer)};
    const bool clientDone = client.Open(writer.slavePath()) && client.Upload(image);
    client.Close();
    const Clock::time_point programStart = Clock::now();
    const OperationOutcome outcome = operations.UploadFile();
    const Clock::time_point programEnd = Clock::now();
    if (!clientDone || outcome != OperationOutcome::Done) {
      state.SkipWithError("an upload did not succeed");
      return;
    }
    minimal += programStart - clientStart;
    program += programEnd - programStart;
  }
  const double runs = static_cast<double>(state.iterations());
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  state.counters["program_ms"] = 1e3 * seconds(program) / runs;
  state.counters["minimal_ms"] = 1e3 * seconds(minimal) / runs;
  state.counters["ratio"] = seconds(program) / seconds(minimal);
}

BENCHMARK_CAPTURE(Unpaced, Upload, &WriterOperations::UploadFile)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Unpaced, Download, &WriterOperations::ReadChipToBuffer)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Unpaced, Program, &WriterOperations::ProgramFromBuffer)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(UnpacedVerify)->Unit(benchmark::kMillisecond);
BENCHMARK(UnpacedUploadBesideMinimalClient)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Replies9600, Upload, &WriterOperations::UploadFile, TransferLimit())
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Replies9600, Download, &WriterOperations::ReadChipToBuffer, TransferLimit())
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Replies9600, Program, &WriterOperations::ProgramFromBuffer, ProgramLimit())
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Strict9600, Download, &WriterOperations::ReadChipToBuffer, TransferLimit())
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(Strict9600, Program, &WriterOperations::ProgramFromBuffer, ProgramLimit())
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace romwriter

BENCHMARK_MAIN();
