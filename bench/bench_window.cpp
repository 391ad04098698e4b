// The window's grid copies, its start-up and a load of a file of bad lines, on the offscreen
// platform.
//
// Targets: BufferToGrid and GridToBuffer each under 20 ms for the whole grid (32,768 byte
// cells and 2,048 ASCII cells); the window shown and painted within 300 ms of start-up; a file
// of 300,000 bad lines loaded by "読込" in time and memory close to romwriter-cli's convert of it
// (bench/compare_bad_lines.sh runs both).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/resource.h>

#include "ui/dialogs.h"
#include "ui/editor_page.h"
#include "ui/main_window.h"
#include "ui/writer_page.h"

namespace romwriter {
namespace {

// Each window keeps its settings file in a folder of its own, as the program beside itself.
struct BenchWindow {
  QTemporaryDir dir;
  QtDialogs dialogs;
  Tmain window{dir.filePath(QStringLiteral("romwriter")).toStdString(), dialogs};

  EditorPage& editor() { return *window.findChild<EditorPage*>(QStringLiteral("TabSheet3")); }
};

// A buffer that is not all one value, so every cell and ASCII text really changes.
void FillPattern(ImageBuffer& image) {
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13 + 7);
}

void BM_BufferToGrid(benchmark::State& state) {
  BenchWindow bench;
  FillPattern(bench.window.ImageBuf());
  for (auto _ : state) {
    bench.editor().BufferToGrid();
  }
}
BENCHMARK(BM_BufferToGrid)->Unit(benchmark::kMillisecond);

void BM_GridToBuffer(benchmark::State& state) {
  BenchWindow bench;
  FillPattern(bench.window.ImageBuf());
  bench.editor().BufferToGrid();
  for (auto _ : state) {
    bench.editor().GridToBuffer();
    benchmark::DoNotOptimize(bench.window.ImageBuf().data());
  }
}
BENCHMARK(BM_GridToBuffer)->Unit(benchmark::kMillisecond);

// From creating the window (FormCreate with its settings read and grid fill) to the first
// paint of the shown window.
void BM_WindowShown(benchmark::State& state) {
  for (auto _ : state) {
    auto bench = std::make_unique<BenchWindow>();
    bench->window.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(bench->window.isVisible());
    state.PauseTiming();
    bench.reset();
    QCoreApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WindowShown)->Unit(benchmark::kMillisecond);

long PeakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// "読込" of a file whose every line fails its checksum (BAD_LINES_FILE, else 300,000 lines
// made here), as the file: the time of the whole load and how much the process's peak
// memory grew with it.
void BM_LoadBadLines(benchmark::State& state) {
  BenchWindow bench;
  QString file = qEnvironmentVariable("BAD_LINES_FILE");
  if (file.isEmpty()) {
    file = bench.dir.filePath(QStringLiteral("bad.hex"));
    std::ofstream out(file.toStdString(), std::ios::binary);
    for (int line = 0; line < 300'000; ++line) out << ":10XYZ000GARBAGE\n";
  }
  bench.window.findChild<WriterPage*>()->SetFileName(file);
  const long before = PeakResidentKilobytes();
  for (auto _ : state) {
    bench.window.LoadButtonClick();
    QCoreApplication::processEvents();
  }
  state.counters["peak_growth_MB"] = static_cast<double>(PeakResidentKilobytes() - before) / 1024;
}
BENCHMARK(BM_LoadBadLines)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace romwriter

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QElapsedTimer sinceStart;
  sinceStart.start();
  QApplication app(argc, argv);
  {
    // The whole start-up of the program once: application object, window, first paint.
    romwriter::BenchWindow first;
    first.window.show();
    QCoreApplication::processEvents();
    std::printf("start-up to window shown: %.1f ms\n", sinceStart.nsecsElapsed() / 1e6);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
