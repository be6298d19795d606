/*
 * Runs the game binary as a child process nine times in each of two modes, headless and windowed,
 * and prints how many milliseconds after the spawn each stage of its start was reached. The child
 * reports its stages as lines on standard error, which come back through a pipe and are turned
 * into offsets from the parent's own clock reading. Each mark's median is taken separately, and a
 * mode in which no run succeeds prints a short notice instead of figures.
 */
#include "start_up.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace bench {

namespace {

constexpr int kRuns = 9;

using Moments = std::map<std::string, double>; // milliseconds after the start, by mark

// The child's timestamps have this reading subtracted from them, so both must come from the same
// clock, with the same zero point.
long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Starts the game with its start traced and reads the moments it marks on standard error; the
// moment "exit" is when it has ended. Empty if it could not be started or failed.
Moments traceOneStart(const std::string& game, const std::vector<std::string>& args) {
    std::vector<std::string> env = {"HUEDROP_START_TRACE=1", "SDL_VIDEODRIVER=offscreen",
                                    "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"};
    for (char** e = environ; *e; ++e)
        env.push_back(*e); // the first of a name wins
    std::vector<char*> envp, argv = {const_cast<char*>(game.c_str())};
    // These pointers aim into the strings held by env, so env must be complete before this loop
    // and stay untouched until the spawn.
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    long long start = nowNs();
    int spawned = posix_spawn(&pid, game.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the read loop, or read would never
    // report end of file and the loop would hang.
    close(out[1]);
    std::string text;
    char buf[4096];
    // The pipe is drained before waitpid: a child that filled it would block on writing and never
    // exit.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    // The spawn result is tested first because pid holds a child to wait for only when the spawn
    // succeeded.
    if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    Moments m;
    m["exit"] = static_cast<double>(nowNs() - start) / 1e6;
    char what[64];
    long long ns = 0;
    // Stepping one character past each match lets find move on to the next mark. A stamp
    // 12,500,000 ns after start is stored as 12.5, and a mark printed twice keeps its last value.
    for (size_t at = 0; (at = text.find("start-trace ", at)) != std::string::npos; ++at)
        if (std::sscanf(text.c_str() + at, "start-trace %63s %lld", what, &ns) == 2)
            m[what] = static_cast<double>(ns - start) / 1e6;
    return m;
}

// The median of each moment over a few starts: the machine is shared, so one start says little.
Moments medianStart(const std::string& game, const std::vector<std::string>& args) {
    std::map<std::string, std::vector<double>> all;
    for (int i = 0; i < kRuns; ++i)
        for (const auto& [what, ms] : traceOneStart(game, args))
            all[what].push_back(ms);
    Moments m;
    for (auto& [what, v] : all) {
        std::sort(v.begin(), v.end());
        // A list exists only once a value was pushed, so v is never empty. Nine values give the
        // fifth smallest; an even count, such as four, gives the upper of the middle two.
        m[what] = v[v.size() / 2];
    }
    return m;
}

double at(const Moments& m, const char* what) {
    // A missing mark prints as -1, which no real offset from the start would be.
    auto it = m.find(what);
    return it == m.end() ? -1 : it->second;
}

// A moment some runs never reach (a one-frame run may end before the workers are done).
std::string whenMade(const Moments& m, const char* what) {
    auto it = m.find(what);
    if (it == m.end()) return "not before the end";
    char buf[32];
    std::snprintf(buf, sizeof buf, "at %.1f", it->second);
    return buf;
}

std::string gameBinary() {
    std::error_code ec;
    return (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "huedrop").string();
}

} // namespace

void startUpOfTheGame() {
    std::string game = gameBinary();
    Moments h = medianStart(game, {"--headless", "--frames", "1"});
    if (h.empty()) {
        std::printf("start-up: cannot run %s headless\n", game.c_str());
    } else {
        std::printf("start-up headless, from the process's start to its first frame done: %.1f ms "
                    "(main %.1f, app made %.1f, run scene loaded %.1f, first frame %.1f; "
                    "sounds all made %s; process ended at %.1f; medians of %d)\n",
                    at(h, "first-frame"), at(h, "main"), at(h, "app"), at(h, "scene"),
                    at(h, "first-frame"), whenMade(h, "sounds-made").c_str(), at(h, "exit"), kRuns);
    }
    // The process id keeps simultaneous benchmarks out of each other's folder. All nine windowed
    // runs share it, so it is removed only after the last.
    std::filesystem::path data = std::filesystem::temp_directory_path() /
                                 ("huedrop-start-bench-" + std::to_string(getpid()));
    Moments w = medianStart(game, {"--frames", "1", "--data-dir", data.string()});
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
    if (w.empty()) {
        std::printf("start-up in a window: cannot open one (SDL_VIDEODRIVER=offscreen)\n");
    } else {
        std::printf("start-up in a window (offscreen), from the process's start to its first "
                    "frame presented: %.1f ms (main %.1f, window open %.1f, app made %.1f, "
                    "loading scene %.1f, first frame %.1f, presented %.1f; sounds all made %s, "
                    "pictures all made %s; medians of %d)\n",
                    at(w, "presented"), at(w, "main"), at(w, "window"), at(w, "app"),
                    at(w, "scene"), at(w, "first-frame"), at(w, "presented"),
                    whenMade(w, "sounds-made").c_str(), whenMade(w, "pictures-made").c_str(),
                    kRuns);
    }
    std::fflush(stdout);
}

} // namespace bench
