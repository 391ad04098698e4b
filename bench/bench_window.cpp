// The window's grid copies and its start-up, on the offscreen platform.
//
// Targets: BufferToGrid and GridToBuffer each under 20 ms for the whole grid (32,768 byte
// cells and 2,048 ASCII cells); the window shown and painted within 300 ms of start-up.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <memory>

#include "ui/dialogs.h"
#include "ui/editor_page.h"
#include "ui/main_window.h"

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
