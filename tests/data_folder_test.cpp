// The data folder as the real game process uses it: one game at a time on it, and a game
// killed at any moment leaves a store that the next one opens with every bank it had saved.
#include "providers/prefs.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace hd {
namespace {

using namespace std::chrono_literals;

// The game started in the background with these flags, its output thrown away.
pid_t start(const std::vector<std::string>& flags) {
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        std::vector<char*> argv{const_cast<char*>(HUEDROP_BINARY)};
        for (const std::string& f : flags)
            argv.push_back(const_cast<char*>(f.c_str()));
        argv.push_back(nullptr);
        execv(HUEDROP_BINARY, argv.data());
        _exit(127);
    }
    return pid;
}

struct Ended {
    int code;
    std::string out; // standard output and error together
};

// The game run to its end in the foreground.
Ended runGame(const std::string& flags, const std::string& env = "") {
    FILE* p = popen((env + " " HUEDROP_BINARY " 2>&1 " + flags).c_str(), "r");
    Ended e{-1, ""};
    if (!p) return e;
    std::array<char, 4096> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
        e.out.append(buf.data(), n);
    int status = pclose(p);
    e.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return e;
}

// Whether some process holds the folder's lock: the test tries to take it itself.
bool lockHeld(const std::string& dir) {
    int fd = open((dir + "/huedrop.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
    close(fd);
    return held;
}

void killAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

class DataFolder : public ::testing::Test {
protected:
    test::TempAssets scratch;
    std::string dir = scratch.root + "/save";
};

TEST_F(DataFolder, ASecondGameOnAFolderInUseIsRefusedHeadlessAndPlaysInMemoryInAWindow) {
    pid_t first = start({"--headless", "--autoplay", "--frames", "100000000", "--data-dir", dir});
    bool locked = false;
    for (int i = 0; i < 500 && !(locked = lockHeld(dir)); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(locked) << "the first game never took the folder";

    Ended second = runGame("--headless --frames 3 --report - --data-dir " + dir);
    EXPECT_EQ(second.code, 2) << second.out;
    EXPECT_EQ(second.out, "huedrop: another game is using the data folder " + dir +
                              "; one game at a time may play on it\n");

    Ended window = runGame("--frames 3 --data-dir " + dir,
                           "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null");
    if (window.code != 1) {
        EXPECT_EQ(window.code, 0) << window.out;
        EXPECT_EQ(window.out, "huedrop: warning: another game is using the data folder " + dir +
                                  "; saved data, scores and events are kept in memory for this "
                                  "run\n");
    }

    // The kernel lets go of a killed game's lock: it never blocks the next game.
    killAndReap(first);
    Ended after = runGame("--headless --frames 3 --report /dev/null --data-dir " + dir);
    EXPECT_EQ(after.code, 0) << after.out;
    EXPECT_EQ(after.out, "");
}

TEST_F(DataFolder, AFolderThatCannotBeUsedIsOneWarning) {
    test::TempAssets other;
    const std::string file = other.root + "/plain";
    other.write("plain", "a file, not a folder");
    Ended e = runGame("--headless --frames 3 --report /dev/null --data-dir " + file + "/save");
    EXPECT_EQ(e.code, 0) << e.out;
    EXPECT_EQ(std::count(e.out.begin(), e.out.end(), '\n'), 1) << e.out;
    EXPECT_EQ(e.out.rfind("huedrop: warning: cannot use the data folder " + file + "/save (", 0),
              0u)
        << e.out;
}

// Games killed one after another at random moments of play, each going on from the store the
// last one left: every bank, and the best depth, only ever grows.
TEST_F(DataFolder, AGameKilledAtAnyMomentNeverLosesWhatItBanked) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> lifeMs(20, 1200);
    int coins = 0, gems = 0, best = 0, kills = 0;
    // A few seconds of kills, and on a loaded or sanitized machine (where a short life banks
    // nothing) on until something was banked, within a bound.
    const auto began = std::chrono::steady_clock::now();
    auto goOn = [&] {
        auto spent = std::chrono::steady_clock::now() - began;
        return spent < 3s || (coins == 0 && spent < 60s);
    };
    while (goOn()) {
        const std::string seed = std::to_string(kills + 1);
        // Hasty: its runs end soon, so a slow (sanitized) build still banks within a life.
        pid_t game = start({"--headless", "--autoplay", "--hasty", "--frames", "100000000",
                            "--seed", seed, "--data-dir", dir});
        std::this_thread::sleep_for(std::chrono::milliseconds(lifeMs(random)));
        killAndReap(game);
        ++kills;

        auto store = PreferenceStore::open(dir);
        ASSERT_EQ(store->warning(), "") << "after kill " << kills;
        int nowCoins = store->getInt("CoinKey", 0), nowGems = store->getInt("GemKey", 0),
            nowBest = store->getInt("ScoreKey", 0);
        ASSERT_GE(nowCoins, coins) << "after kill " << kills;
        ASSERT_GE(nowGems, gems) << "after kill " << kills;
        ASSERT_GE(nowBest, best) << "after kill " << kills;
        coins = nowCoins;
        gems = nowGems;
        best = nowBest;
    }
    EXPECT_GT(coins, 0) << "in " << kills << " games nothing was banked: the test saw nothing";
}

} // namespace
} // namespace hd
