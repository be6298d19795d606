// The cost of synthesising every game sound: the whole of it, which the workers share out at
// start-up.
#include "fx/sounds.h"

#include <benchmark/benchmark.h>

namespace {

void BM_SynthGameSounds(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(hd::synthGameSounds());
}
BENCHMARK(BM_SynthGameSounds)->Unit(benchmark::kMillisecond);

} // namespace
