// The cost of drawing one frame with SDL's software renderer, as the window draws it when it
// has no GPU: microseconds per frame, and how many screens' worth of pixels the frame hands
// the renderer (copied over what was there, and mixed with it). Frame after frame, as a screen
// draws them (each starting from what the last one kept), and afresh, as a screenshot is.
#include "core/shared_state.h"
#include "launcher/host.h"
#include "screen/render.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kCountedFrames = 120;

// A screen driven frame by frame through the host, as a headless run has it.
struct Scene {
    std::unique_ptr<hd::Host> host;
    hd::App* app = nullptr;
    std::vector<hd::InputEvent> touches;
    void frame() {
        touches.clear();
        host->frame(kFrame, touches);
    }
};

// endlessMode thirty seconds into an autoplayed run, or a screen of the menus a few frames in
// (they wait, untouched); a run with the colour-blind symbols on when asked.
Scene startScene(const std::string& name, glm::ivec2 screen, bool symbols) {
    hd::Options o;
    o.scene = name;
    o.invincible = true;
    bool run = name == "endlessMode";
    o.autoplay = run;
    int code = 0;
    Scene s;
    s.host = hd::Host::load(o, screen, false, code);
    if (!s.host) std::exit(code);
    s.app = &s.host->app();
    // The saved switches were read as the scene opened: as if the player had switched it on.
    if (symbols) s.app->context<hd::SharedState>().universalData.colourSymbolsOn = 1;
    int warmUp = run ? 1800 : 60;
    for (int i = 0; i < warmUp; ++i)
        s.frame();
    return s;
}

void BM_SoftwareFrame(benchmark::State& state, const std::string& scene, bool symbols = false) {
    glm::ivec2 screen{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    bool afresh = state.range(2) != 0;
    Scene s = startScene(scene, screen, symbols);
    hd::OffscreenFrame frame(screen, !afresh);
    std::string err;
    if (!frame.ready(&err)) {
        state.SkipWithError(err.c_str());
        return;
    }
    frame.draw(*s.app); // textures made before the clock starts
    for (auto _ : state) {
        state.PauseTiming();
        s.frame();
        state.ResumeTiming();
        frame.draw(*s.app);
    }
    // Counted on frames of their own, so the counting costs the timed frames nothing.
    hd::DrawCounts counts;
    frame.countInto(&counts);
    for (int i = 0; i < kCountedFrames; ++i) {
        s.frame();
        frame.draw(*s.app);
    }
    double perFrame = static_cast<double>(screen.x) * screen.y * kCountedFrames;
    state.counters["screens_opaque"] = counts.opaque / perFrame;
    state.counters["screens_blended"] = counts.blended / perFrame;
    state.counters["screens"] = (counts.opaque + counts.blended) / perFrame;
}

void phoneScreens(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "afresh"});
    for (int afresh : {0, 1})
        b->Args({540, 960, afresh})->Args({1080, 1920, afresh});
    b->Unit(benchmark::kMicrosecond)->Iterations(100)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK_CAPTURE(BM_SoftwareFrame, endlessMode, std::string("endlessMode"))->Apply(phoneScreens);
BENCHMARK_CAPTURE(BM_SoftwareFrame, endlessModeSymbols, std::string("endlessMode"), true)
    ->Apply(phoneScreens);
BENCHMARK_CAPTURE(BM_SoftwareFrame, Home, std::string("Home"))->Apply(phoneScreens);

} // namespace
