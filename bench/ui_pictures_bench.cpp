// The cost of painting the pictures of the screens around the run: the whole of it, which the
// workers share out at start-up.
#include "home/ui_pictures.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PaintUiPictures(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(hd::paintUiPictures());
}
BENCHMARK(BM_PaintUiPictures)->Unit(benchmark::kMillisecond);

} // namespace
