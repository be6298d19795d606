// Saves on a disk that takes no more bytes: the player hears of it once, keeps the progress
// for the run, and the next save that gets through writes it all.
#include "game_session.h"
#include "providers/prefs.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/resource.h>
#include <unistd.h>

namespace hd::test {
namespace {

// No file of this process may grow while it lives: every write past a file's end fails as on
// a full disk (EFBIG), and nothing else changes. Reads, and the pipes the test runner reads,
// go on as before.
class FullDisk {
public:
    FullDisk() {
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit none = old_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk() { lift(); }
    void lift() {
        if (lifted_) return;
        lifted_ = true;
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
    bool lifted_ = false;
};

// Standard error into a pipe while it lives: gtest's capture writes to a file, which the full
// disk would refuse too.
class StderrPipe {
public:
    StderrPipe() {
        std::fflush(stderr);
        if (pipe(ends_) != 0) return;
        fcntl(ends_[0], F_SETFL, O_NONBLOCK);
        saved_ = dup(2);
        dup2(ends_[1], 2);
    }
    ~StderrPipe() { take(); }
    std::string take() {
        if (saved_ < 0) return text_;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        close(ends_[1]);
        saved_ = -1;
        char buf[4096];
        for (ssize_t n; (n = read(ends_[0], buf, sizeof buf)) > 0;)
            text_.append(buf, static_cast<size_t>(n));
        close(ends_[0]);
        return text_;
    }

private:
    int ends_[2] = {-1, -1};
    int saved_ = -1;
    std::string text_;
};

int linesWith(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST(FullDisk, FailedSavesWarnOnceShowANoticeAndTheNextSaveWritesEverything) {
    TempAssets dir;
    SessionOptions o;
    o.dataDir = dir.root;
    Session g("endlessMode", std::move(o));
    g.step(3);
    g.s().player.blocksCrossed = 61;
    g.s().coinCollision.goldCoinCounting = 173;
    g.dieAndWaitForResults();

    PreferenceStore& prefs = g.app->services().prefs();
    const int written = prefs.commits();
    {
        FullDisk full;
        StderrPipe stderrPipe;
        g.tap("CollectButton");
        g.step(2);
        EXPECT_TRUE(g.shown("SaveFailedNotice")) << "the run's screen says so";
        g.tap("RestartGame");
        g.step(2);
        std::string err = stderrPipe.take();
        EXPECT_EQ(linesWith(err, "huedrop: warning: prefs: saving "), 1) << err;
        EXPECT_EQ(prefs.commits(), written);
        EXPECT_GE(prefs.failures(), 2) << "the collect and the restart both saved";
        EXPECT_TRUE(g.shown("SaveFailedNotice")) << "and so does the next scene's";
        EXPECT_EQ(g.s().universalData.coinCollected, 173) << "the bank stays in memory";

        full.lift();
        g.tap("PauseGame");
        g.tap("ExitGameToMenu");
        g.step(3);
    }
    EXPECT_GT(prefs.commits(), written);
    EXPECT_FALSE(g.shown("SaveFailedNotice")) << "gone once a save got through";

    auto reopened = PreferenceStore::open(dir.root);
    EXPECT_EQ(reopened->getInt("CoinKey", 0), 173);
    EXPECT_EQ(reopened->getInt("ScoreKey", 0), 61);
}

} // namespace
} // namespace hd::test
