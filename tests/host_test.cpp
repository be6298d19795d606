// The host around the game's frames, as every loop and the test harness drive it.
#include "game_session.h"

#include <gtest/gtest.h>

namespace hd::test {
namespace {

// A phone gives a paused app no frames; the harness is a host like the others.
TEST(Host, APausedAppGetsNoFramesUntilItResumes) {
    Session g("endlessMode");
    g.step(3);
    const double before = g.app->time().unscaledTime();
    const uint64_t frames = g.host.frames();
    g.app->pause(true);
    g.step(10);
    EXPECT_EQ(g.app->time().unscaledTime(), before);
    EXPECT_EQ(g.host.frames(), frames + 10) << "the host still counts the frames it was given";
    g.app->pause(false);
    g.step();
    EXPECT_GT(g.app->time().unscaledTime(), before);
}

} // namespace
} // namespace hd::test
