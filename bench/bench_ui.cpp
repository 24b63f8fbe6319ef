// Constructing and showing the main window, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/qt_application.hpp"
#include "ui/qt/main_window.hpp"

namespace {

// Only building and showing the window is timed: destroying it and draining the events that follow
// are paused out, so each iteration starts with no window left over.
void BM_ShowMainWindow(benchmark::State& state) {
  kovarra::bench::Application();
  for (auto _ : state) {
    auto window = kovarra::qt::MainWindow::Load();
    window->ShowCentred();
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.get());
    state.PauseTiming();
    window.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
// Five repetitions, of which only the aggregates are reported.
BENCHMARK(BM_ShowMainWindow)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace
