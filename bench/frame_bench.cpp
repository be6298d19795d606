// The cost of one headless frame of a run, and of the bare Box2D step of the same world,
// printed side by side with their ratio.
#include "launcher/game.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUp = 600; // ten seconds into the run

std::unique_ptr<hd::App> warmRun() {
    auto app = hd::makeGameApp(1, {540, 960});
    app->loadSceneNow("endlessMode");
    for (int i = 0; i < kWarmUp; ++i) app->frame(kFrame);
    return app;
}

void BM_HeadlessFrame(benchmark::State& state) {
    auto app = warmRun();
    for (auto _ : state) app->frame(kFrame);
    state.counters["objects"] = static_cast<double>(app->objectCount());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

// The same world, stepping Box2D alone once per frame's worth of fixed steps.
void BM_WorldStepOnly(benchmark::State& state) {
    auto app = warmRun();
    for (auto _ : state) app->physics().stepWorldOnly(hd::Time::kFixedStep);
    state.counters["bodies"] = app->physics().bodyCount();
}
BENCHMARK(BM_WorldStepOnly)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (r.iterations > 0)
                perIteration[r.benchmark_name()] = r.real_accumulated_time / static_cast<double>(r.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto frame = reporter.perIteration.find("BM_HeadlessFrame");
    auto step = reporter.perIteration.find("BM_WorldStepOnly");
    if (frame != reporter.perIteration.end() && step != reporter.perIteration.end() && step->second > 0) {
        // A frame of 1/60 s holds 5/6 of a 50 Hz step on average.
        double stepPerFrame = step->second * (kFrame / hd::Time::kFixedStep);
        std::printf("frame %.2f us, Box2D step per frame %.2f us, ratio %.2f\n", frame->second * 1e6,
                    stepPerFrame * 1e6, frame->second / stepPerFrame);
    }
    benchmark::Shutdown();
    return 0;
}
