// Tweens of anchored positions: eased, in scaled time, one per object.
#include "world/app.h"
#include "world/tween.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

TEST(Tweens, MoveInScaledTimeAndANewOneReplacesTheRunningOne) {
    App app;
    GameObject& panel = app.createObject("Panel");
    panel.addRect().anchoredPosition = {0, 0};
    Tweens t;
    t.moveAnchored(panel, {600, 0}, 0.25f);
    t.update(0.125f);
    float half = panel.rect()->anchoredPosition.x;
    EXPECT_GT(half, 300) << "eased out: more than half the way at half the time";
    EXPECT_LT(half, 600);
    t.update(0); // a paused game holds it
    EXPECT_EQ(panel.rect()->anchoredPosition.x, half);
    t.moveAnchored(panel, {-600, 0}, 0.25f); // back again, from where it is
    EXPECT_EQ(t.count(), 1u);
    t.update(0.25f);
    EXPECT_EQ(panel.rect()->anchoredPosition, vec2(-600, 0));
    EXPECT_FALSE(t.running(panel));

    t.moveAnchored(panel, {10, 10}, 1);
    app.destroy(panel);
    app.frame(0.016f);
    t.update(0.5f); // its object gone: dropped, nothing touched
    EXPECT_EQ(t.count(), 0u);
}

} // namespace
} // namespace hd
