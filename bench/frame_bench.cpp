// The cost of one headless frame of an autoplay run, and of Box2D's steps within it, printed
// side by side with their ratio. Before them, a soak: a long autoplay run whose objects alive
// and peak memory must stay flat. The instructions a frame costs are counted apart, by
// scripts/frame-cost.
#include "core/shared_state.h"
#include "launcher/game.h"
#include "launcher/host.h"
#include "media/audio.h"
#include "media/image.h"
#include "screen/render.h"
#include "services/settings.h"
#include "start_up.h"

#include <chrono>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUp = 3000;    // fifty seconds into the run: the shaft is in its steady state
constexpr int kChunksAlive = 30; // then on to a frame with this many chunks alive

// A run as `huedrop --headless --autoplay --invincible --own magnet,multiplier` plays it,
// driven frame by frame through the host.
struct GameRun {
    std::unique_ptr<hd::Host> host;
    hd::App* app = nullptr;
    std::vector<hd::InputEvent> touches;
    void frame() {
        touches.clear();
        host->frame(kFrame, touches);
    }
};

// Every chunk carries one frame of walls.
int chunksAlive(const hd::App& app) {
    int n = 0;
    for (auto& o : app.objects())
        if (!o->destroyed() && o->name() == "Frame") ++n;
    return n;
}

GameRun startRun() {
    hd::Options o;
    o.scene = "endlessMode";
    o.autoplay = true;
    o.invincible = true;
    // Both power-ups owned, so their bubbles, icons and the magnet's pull are in the world too.
    o.ownMagnet = o.ownMultiplier = true;
    int code = 0;
    GameRun r;
    r.host = hd::Host::load(o, o.screen, false, code);
    if (!r.host) std::exit(code);
    r.app = &r.host->app();
    return r;
}

GameRun warmRun() {
    GameRun r = startRun();
    for (int i = 0; i < kWarmUp; ++i)
        r.frame();
    // Chunks alive rise and fall as bursts come and the view leaves them behind.
    for (int i = 0; i < 10000 && chunksAlive(*r.app) != kChunksAlive; ++i)
        r.frame();
    return r;
}

void BM_HeadlessFrame(benchmark::State& state) {
    GameRun r = warmRun();
    state.counters["chunks"] = chunksAlive(*r.app);
    state.counters["objects"] = static_cast<double>(r.app->objectCount());
    for (auto _ : state)
        r.frame();
}
// Five seconds of play from the 30-chunk state, ten times over: long enough to average the
// frames, short enough that the world stays the one the Box2D benchmark steps.
BENCHMARK(BM_HeadlessFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

// Box2D's share of the same frames: the steps the game takes in them, with the bodies the
// game's code moved put where it moved them, as the game does before each step. Only that
// time is counted, frame by frame.
void BM_WorldStep(benchmark::State& state) {
    GameRun r = warmRun();
    r.app->physics().setTiming(true);
    r.app->physics().takeTimedSeconds();
    for (auto _ : state) {
        r.frame();
        state.SetIterationTime(r.app->physics().takeTimedSeconds());
    }
    state.counters["bodies"] = r.app->physics().bodyCount();
    state.counters["chunks"] = chunksAlive(*r.app);
}
BENCHMARK(BM_WorldStep)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(300)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> perIteration;
    void ReportRuns(const std::vector<Run>& runs) override {
        // Seconds per iteration, by benchmark: the mean of the repetitions where there are any.
        for (const Run& r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
            perIteration[r.run_name.function_name] =
                r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

long peakRssKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

long rssKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

// From nothing to the first drawn frame of the home screen, the way a player starts the
// game: the workers set to painting and synthesising, the app, the loading scene, its
// background load of "Home", and that scene's first frame drawn (offscreen, by SDL's software
// renderer), which waits for whatever pictures it needs that are not painted yet. It runs
// first, while nothing is painted yet, so it pays every cost a real start pays.
void coldStart() {
    auto t0 = std::chrono::steady_clock::now();
    auto since = [&](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double, std::milli>(t - t0).count();
    };
    auto ms = [&] { return since(std::chrono::steady_clock::now()); };
    hd::startMaking();
    std::unique_ptr<hd::App> app = hd::makeGameApp(1, {540, 960}, true);
    double made = ms();
    hd::settings(*app) = hd::loadSettings(app->assets().root());
    app->loadSceneNow("loading");
    hd::Host host(std::move(app));
    std::vector<hd::InputEvent> events;
    auto frame = [&] {
        events.clear();
        host.frame(kFrame, events);
    };
    while (host.app().activeSceneName() != "Home" && host.frames() < 600)
        frame();
    int frames = static_cast<int>(host.frames());
    frame();
    double homeFrame = ms();
    hd::Image img;
    std::string err;
    hd::renderToImage(host.app(), img, &err);
    double drawn = ms();
    hd::MadeMoments all = hd::madeMoments();
    while (!all.sounds || !all.pictures) {
        std::this_thread::yield();
        all = hd::madeMoments();
    }
    std::printf("cold start to the first drawn frame of Home: %.1f ms (app made %.1f ms, loading "
                "scene and %d frames to Home %.1f ms, drawing it %.1f ms; on the workers, sounds "
                "all made at %.1f ms, pictures at %.1f ms)\n",
                drawn, made, frames + 1, homeFrame - made, drawn - homeFrame, since(*all.sounds),
                since(*all.pictures));
    std::fflush(stdout);
}

int withBehaviours(const hd::App& app) {
    int n = 0;
    for (auto& o : app.objects())
        if (!o->destroyed() && !o->behaviours().empty()) ++n;
    return n;
}

double median(std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void soak() {
    GameRun r = startRun();
    // Objects alive rise with each burst and fall as the view leaves chunks behind, so the
    // most seen over the last 10 000 frames is what must stay flat. So must the cost of a
    // frame for each object alive: the median over the 1 000 frames before each report, so
    // the frames that build a chunk, and the machine's hiccups, do not decide it. What the
    // objects are matters as much as how many (one with behaviours and a body costs more than
    // a wall tile, and the deep shaft holds more of them), so the cost per object with
    // behaviours is given too.
    size_t most = 0;
    std::vector<double> perAlive, perActor; // ns, frame by frame
    double at[2][2] = {{0, 0}, {0, 0}};
    for (int f = 1; f <= 100000; ++f) {
        bool timed = f % 10000 > 9000 || f % 10000 == 0;
        auto t0 = std::chrono::steady_clock::now();
        r.frame();
        if (timed) {
            double ns =
                std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0)
                    .count();
            perAlive.push_back(ns / static_cast<double>(std::max<size_t>(1, r.app->objectCount())));
            perActor.push_back(ns / std::max(1, withBehaviours(*r.app)));
        }
        most = std::max(most, r.app->objectCount());
        if (f % 10000 != 0) continue;
        if (f == 10000 || f == 100000) {
            double* m = at[f == 100000];
            m[0] = median(perAlive);
            m[1] = median(perActor);
            std::printf("soak frame %6d: depth %d, objects alive %zu (at most %zu in the last "
                        "10 000 frames; %d with behaviours, %d bodies), chunks alive %d, rss %ld "
                        "kB, peak rss %ld kB; a frame costs %.1f ns per object alive, %.1f ns "
                        "per object with behaviours\n",
                        f, r.app->context<hd::SharedState>().player.blocksCrossed,
                        r.app->objectCount(), most, withBehaviours(*r.app),
                        r.app->physics().bodyCount(), chunksAlive(*r.app), rssKb(), peakRssKb(),
                        m[0], m[1]);
        }
        most = 0;
        perAlive.clear();
        perActor.clear();
    }
    if (at[0][0] > 0 && at[0][1] > 0)
        std::printf("soak cost, frame 100 000 against frame 10 000: %+.1f %% per object alive, "
                    "%+.1f %% per object with behaviours\n",
                    (at[1][0] / at[0][0] - 1) * 100, (at[1][1] / at[0][1] - 1) * 100);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Headless, as the runs it stands for: the game now plays sounds, and a device (even the
    // null one) would add its mixer to every frame and its buffers to the memory.
    hd::audio::setDeviceAllowed(false);
    coldStart();
    bench::startUpOfTheGame();
    // Before the benchmarks, so the peak memory it prints is its own.
    soak();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto frame = reporter.perIteration.find("BM_HeadlessFrame");
    auto step = reporter.perIteration.find("BM_WorldStep");
    if (frame != reporter.perIteration.end() && step != reporter.perIteration.end() &&
        step->second > 0) {
        std::printf("frame %.2f us, Box2D step per frame %.2f us, ratio %.2f (target at most 3)\n",
                    frame->second * 1e6, step->second * 1e6, frame->second / step->second);
    }
    benchmark::Shutdown();
    return 0;
}
