/*
 * Checks the random generator by drawing many values from fixed seeds, so a failure repeats on
 * every run. Integer ranges are judged by counting how often each value comes up, float ranges by
 * the extremes reached and by comparing generators draw for draw.
 */
#include "base/random.h"

#include <gtest/gtest.h>

#include <map>

namespace hd {
namespace {

// The game's draws are inclusive at both ends: 0..3 must give 3 as often as 0.
TEST(Random, IntegerRangesIncludeBothEnds) {
    Random r(5);
    struct Case {
        int lo, hi;
    } cases[] = {{0, 3}, {0, 99}, {-2, 2}, {7, 7}};
    for (const Case& c : cases) {
        std::map<int, int> seen;
        for (int i = 0; i < 20000; ++i)
            ++seen[r.range(c.lo, c.hi)];
        EXPECT_EQ(seen.begin()->first, c.lo);
        EXPECT_EQ(seen.rbegin()->first, c.hi);
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1);
        // The allowance is a quarter of the expected count plus 5: for 0..3 that is 5000 give or
        // take 1255, for 0..99 it is 200 give or take 55.
        int expected = 20000 / (c.hi - c.lo + 1);
        for (auto [v, n] : seen)
            EXPECT_NEAR(n, expected, expected * 0.25 + 5) << v << " in " << c.lo << ".." << c.hi;
    }
}

TEST(Random, FloatRangesStayInsideAndSeedsRepeat) {
    Random a(9), b(9), c(10);
    float lo = 1e9f, hi = -1e9f;
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        float v = a.range(-1.65f, 1.35f);
        EXPECT_EQ(v, b.range(-1.65f, 1.35f));
        differs |= v != c.range(-1.65f, 1.35f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, -1.65f);
    EXPECT_LE(hi, 1.35f);
    EXPECT_LT(lo, -1.6f);
    EXPECT_GT(hi, 1.3f);
    EXPECT_TRUE(differs) << "another seed, another sequence";
    EXPECT_EQ(a.range(3, 3), 3);
    EXPECT_EQ(a.range(2.5f, 2.5f), 2.5f);
}

} // namespace
} // namespace hd
