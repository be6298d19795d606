// How deep the autoplayer gets with the hazards on: seeded headless runs through the host, as
// `huedrop --headless --autoplay` plays them (revive offers declined, so every death ends a
// run), and the deaths counted by cause and by the chunk the ball was in, with the depth each
// life reached.
//
//   huedrop_autoplay_depths [--seeds N] [--frames F] [--jobs J]
//
// Seeds 1..N each play F frames, J at a time (one process each). A life is one run from its
// start to the ball's death; the life still going at a seed's last frame counts at the depth
// it reached, so the median printed is never above the true one.
#include "core/ball_death.h"
#include "core/shared_state.h"
#include "launcher/host.h"
#include "media/audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Life {
    int depth = 0;
    bool died = false;
    std::string cause; // what killed the ball
    std::string chunk; // the template of the chunk the ball died in
};

struct SeedResult {
    std::vector<Life> lives;
    int longestWait = 0; // frames the ball went without a new square while alive
    std::map<std::string, int> entered; // chunks the ball came into, by template
};

// The template of the chunk that holds height `y`, found among the placed objects by its
// place in the shaft: the k-th chunk stands at y = 1 - 2k and reaches 1 either way.
std::string chunkAt(const hd::App& app, float y) {
    float k = std::floor(1 - y / 2);
    if (k < 0) return "shaftTop";
    float centre = 1 - 2 * k;
    for (auto& o : app.objects()) {
        if (o->destroyed() || o->transform().parent()) continue;
        hd::vec3 p = o->transform().position();
        if (p.x != 0 || std::abs(p.y - centre) > 0.01f) continue;
        const std::string& n = o->name();
        if (n.find("Box") != std::string::npos || n.find("box") != std::string::npos) return n;
    }
    return "unknown";
}

SeedResult playSeed(uint64_t seed, uint64_t frames) {
    hd::Options o;
    o.headless = true;
    o.seed = seed;
    o.scene = "endlessMode";
    o.autoplay = true;
    int code = 0;
    std::unique_ptr<hd::Host> host = hd::Host::load(o, o.screen, false, code);
    if (!host) std::exit(code ? code : 1);
    hd::App& app = host->app();
    const hd::SharedState& shared = app.context<hd::SharedState>();
    SeedResult r;
    std::vector<hd::InputEvent> events;
    bool wasDead = false, inRun = false;
    float lastY = 0;
    int lastChunk = -1, depth = 0, waited = 0;
    for (uint64_t f = 0; f < frames; ++f) {
        events.clear();
        if (!host->frame(kFrame, events)) break;
        bool dead = shared.player.death;
        if (hd::GameObject* ball = app.findWithTag(hd::tags::Player)) {
            lastY = ball->transform().position().y;
            if (!dead) {
                inRun = true;
                waited = shared.player.blocksCrossed == depth ? waited + 1 : 0;
                r.longestWait = std::max(r.longestWait, waited);
                depth = shared.player.blocksCrossed;
                int k = static_cast<int>(std::floor(1 - lastY / 2));
                if (k != lastChunk && k >= 0) ++r.entered[chunkAt(app, lastY)];
                lastChunk = k;
            }
        }
        if (dead && !wasDead && inRun) {
            Life l;
            l.depth = shared.player.blocksCrossed;
            l.died = true;
            l.cause = app.context<hd::DeathLog>().lastCause;
            if (l.cause.empty()) l.cause = "other";
            l.chunk = chunkAt(app, lastY);
            r.lives.push_back(l);
            inRun = false;
            lastChunk = -1;
            waited = 0;
        }
        wasDead = dead;
    }
    if (inRun) r.lives.push_back(Life{depth, false, {}, {}});
    return r;
}

// One line per life and per template entered, for the parent to read back.
void writeResult(FILE* out, const SeedResult& r) {
    for (const Life& l : r.lives)
        std::fprintf(out, "life %d %d %s %s\n", l.depth, l.died ? 1 : 0,
                     l.died ? l.cause.c_str() : "-", l.died ? l.chunk.c_str() : "-");
    for (auto& [name, n] : r.entered)
        std::fprintf(out, "entered %s %d\n", name.c_str(), n);
    std::fprintf(out, "waited %d\n", r.longestWait);
}

void readResult(FILE* in, SeedResult& r) {
    char kind[16], a[64], b[64];
    int x = 0, y = 0;
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
        if (std::sscanf(line, "life %d %d %63s %63s", &x, &y, a, b) == 4)
            r.lives.push_back(Life{x, y != 0, y ? a : "", y ? b : ""});
        else if (std::sscanf(line, "waited %d", &x) == 1)
            r.longestWait = std::max(r.longestWait, x);
        else if (std::sscanf(line, "%15s %63s %d", kind, a, &x) == 3 &&
                 std::string(kind) == "entered")
            r.entered[a] += x;
    }
}

double quantile(const std::vector<int>& sorted, double q) {
    if (sorted.empty()) return 0;
    double at = q * static_cast<double>(sorted.size() - 1);
    size_t lo = static_cast<size_t>(std::floor(at));
    size_t hi = std::min(sorted.size() - 1, lo + 1);
    return sorted[lo] + (at - static_cast<double>(lo)) * (sorted[hi] - sorted[lo]);
}

// The depth by which half the lives have ended, lives still going counted as at risk up to
// the depth they reached (the Kaplan-Meier estimate); -1 when fewer than half end within the
// depths seen.
int survivalMedian(std::vector<Life> lives) {
    std::sort(lives.begin(), lives.end(), [](const Life& a, const Life& b) {
        return a.depth < b.depth || (a.depth == b.depth && a.died > b.died);
    });
    double alive = 1;
    size_t atRisk = lives.size();
    for (size_t i = 0; i < lives.size();) {
        size_t j = i;
        int deaths = 0;
        while (j < lives.size() && lives[j].depth == lives[i].depth)
            deaths += lives[j++].died;
        alive *= 1 - static_cast<double>(deaths) / static_cast<double>(atRisk);
        if (alive <= 0.5) return lives[i].depth;
        atRisk -= j - i;
        i = j;
    }
    return -1;
}

double percent(int part, int whole) { return whole ? 100.0 * part / whole : 0; }

void printTable(const SeedResult& all, int seeds, uint64_t frames) {
    std::vector<int> depths;
    int deaths = 0;
    std::map<std::string, int> byCause, byChunk;
    for (const Life& l : all.lives) {
        depths.push_back(l.depth);
        if (!l.died) continue;
        ++deaths;
        ++byCause[l.cause];
        ++byChunk[l.chunk];
    }
    std::sort(depths.begin(), depths.end());
    std::printf("autoplay depths: %d seeds x %llu frames, hazards on, revives declined\n", seeds,
                static_cast<unsigned long long>(frames));
    std::printf("lives %zu: %d ended by a death, %zu still going at the last frame (counted at "
                "the depth they reached)\n",
                all.lives.size(), deaths, all.lives.size() - deaths);
    std::printf("depth per life (m): median %.1f, quartiles %.1f and %.1f, best %d\n",
                quantile(depths, 0.5), quantile(depths, 0.25), quantile(depths, 0.75),
                depths.empty() ? 0 : depths.back());
    int km = survivalMedian(all.lives);
    if (km >= 0)
        std::printf("median depth with the lives still going taken as going on (Kaplan-Meier): "
                    "%d m\n",
                    km);
    else
        std::printf("median depth with the lives still going taken as going on (Kaplan-Meier): "
                    "above %d m\n",
                    depths.empty() ? 0 : depths.back());
    std::printf("longest a ball went without a new square: %.1f s\n", all.longestWait * kFrame);
    std::printf("deaths by cause:");
    for (auto& [cause, n] : byCause)
        std::printf("  %s %d (%.0f %%)", cause.c_str(), n, percent(n, deaths));
    std::printf("\ndeaths by chunk (where the ball was): deaths, chunks entered, deaths per 100 "
                "entered\n");
    std::map<std::string, int> names = all.entered;
    for (auto& [name, n] : byChunk)
        names[name] += 0;
    for (auto& [name, entered] : names)
        std::printf("  %-14s %5d %7d %7.2f\n", name.c_str(), byChunk[name], entered,
                    entered ? 100.0 * byChunk[name] / entered : 0.0);
    static const std::array<std::pair<int, int>, 9> bands{{{0, 9},
                                                           {10, 19},
                                                           {20, 29},
                                                           {30, 49},
                                                           {50, 99},
                                                           {100, 199},
                                                           {200, 499},
                                                           {500, 999},
                                                           {1000, 1 << 30}}};
    std::printf("deaths by depth band:");
    for (auto [lo, hi] : bands) {
        int n = 0;
        for (const Life& l : all.lives)
            if (l.died && l.depth >= lo && l.depth <= hi) ++n;
        if (hi == 1 << 30)
            std::printf("  %d+ m %.0f %%", lo, percent(n, deaths));
        else
            std::printf("  %d-%d m %.0f %%", lo, hi, percent(n, deaths));
    }
    std::printf("\n");
}

bool number(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == 0 && out > 0;
}

} // namespace

int main(int argc, char** argv) {
    long seeds = 40, frames = 60000, jobs = 1;
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        long* into = flag == "--seeds" ? &seeds
                     : flag == "--frames" ? &frames
                     : flag == "--jobs"   ? &jobs
                                          : nullptr;
        if (!into || i + 1 >= argc || !number(argv[++i], *into)) {
            std::fprintf(stderr, "huedrop_autoplay_depths: usage: [--seeds N] [--frames F] "
                                 "[--jobs J], each a whole number above 0\n");
            return 2;
        }
    }
    hd::audio::setDeviceAllowed(false);
    SeedResult all;
    struct Child {
        pid_t pid;
        FILE* out;
    };
    std::vector<Child> running;
    auto collect = [&](Child c) {
        readResult(c.out, all);
        std::fclose(c.out);
        int status = 0;
        waitpid(c.pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "huedrop_autoplay_depths: a seed's run failed\n");
            std::exit(1);
        }
    };
    std::fflush(stdout);
    for (long s = 1; s <= seeds; ++s) {
        int fd[2];
        if (pipe(fd) != 0) return 1;
        pid_t pid = fork();
        if (pid < 0) return 1;
        if (pid == 0) {
            close(fd[0]);
            FILE* out = fdopen(fd[1], "w");
            writeResult(out, playSeed(static_cast<uint64_t>(s), static_cast<uint64_t>(frames)));
            std::fclose(out);
            _exit(0);
        }
        close(fd[1]);
        running.push_back({pid, fdopen(fd[0], "r")});
        if (static_cast<long>(running.size()) >= jobs) {
            collect(running.front());
            running.erase(running.begin());
        }
    }
    for (Child c : running)
        collect(c);
    printTable(all, static_cast<int>(seeds), static_cast<uint64_t>(frames));
    return 0;
}
