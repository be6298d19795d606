// Notifications and the rewarded-video requests built on them: handlers that come and go
// while an event is sent, owners that are gone, and a reward that pays only the request it
// answers, once.
#include "platform/app.h"
#include "platform/event.h"
#include "services/rewarded_videos.h"

#include <gtest/gtest.h>

namespace hd {
namespace {

TEST(Event, HandlersMayComeAndGoWhileItIsSent) {
    Event<int> e;
    std::vector<std::string> log;
    unsigned self = 0;
    self = e.subscribe([&](int v) {
        log.push_back("once " + std::to_string(v));
        e.unsubscribe(self);
        e.subscribe([&](int w) { log.push_back("late " + std::to_string(w)); });
    });
    e.subscribe([&](int v) { log.push_back("always " + std::to_string(v)); });
    e.send(1);
    e.send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"once 1", "always 1", "always 2", "late 2"}));
    EXPECT_FALSE(e.unsubscribe(self)) << "already gone";

    auto owner = std::make_shared<Liveness>();
    int heard = 0;
    e.subscribe([&](int) { ++heard; }, owner);
    e.send(3);
    owner.reset();
    e.send(4);
    EXPECT_EQ(heard, 1) << "an owner that is gone is never called";
}

TEST(RewardedVideos, AnAnswerPaysTheLatestRequestOnce) {
    App app;
    auto& ads = app.services().ads();
    auto hub = std::make_shared<Liveness>(), run = std::make_shared<Liveness>();
    RewardedVideos videos;
    int hubPaid = 0, runPaid = 0, runFailed = 0;
    auto revive = [&] {
        videos.request(
            app, run, [&] { ++runPaid; }, [&] { ++runFailed; });
    };
    revive();
    revive(); // pressed twice before any answer: still one request
    EXPECT_EQ(ads.rewardedVideoRewarded.count(), 1u);
    ads.rewardedVideoRewarded.send();
    ads.rewardedVideoRewarded.send(); // a second answer finds nobody
    EXPECT_EQ(runPaid, 1);
    EXPECT_EQ(ads.rewardedVideoRewarded.count(), 0u);

    // An availability change is news, not an answer: the request still waits.
    revive();
    ads.rewardedVideoAvailabilityChanged.send(false);
    EXPECT_TRUE(videos.waiting(run.get()));
    // A request from elsewhere takes over an unanswered one: the reward is the hub's alone.
    videos.request(
        app, hub, [&] { ++hubPaid; }, nullptr);
    ads.rewardedVideoRewarded.send();
    EXPECT_EQ(hubPaid, 1);
    EXPECT_EQ(runPaid, 1);

    revive();
    run.reset(); // the run's scene is gone before the answer
    ads.rewardedVideoShowFailed.send();
    EXPECT_EQ(runFailed, 0);
}

} // namespace
} // namespace hd
