#include "services/rewarded_videos.h"

#include "world/app.h"

namespace hd {

unsigned RewardedVideos::request(App& app, std::function<void()> rewarded,
                                 std::function<void()> failed, std::function<void()> closed) {
    if (onItsWay()) return 0;
    ticket_ = ++lastTicket_;
    shown_ = false;
    closed_ = std::move(closed);
    AdService& ads = app.services().ads();
    // Each answer ends the request before it does its work, so it runs once, and a reward
    // may ask for the next video at once.
    rewardedSub_ = ads.rewardedVideoRewarded.subscribe([this, &app, rewarded] {
        end(app);
        if (rewarded) rewarded();
    });
    failedSub_ = ads.rewardedVideoShowFailed.subscribe([this, &app, failed] {
        end(app);
        if (failed) failed();
    });
    availabilitySub_ = ads.rewardedVideoAvailabilityChanged.subscribe(
        [this, &app](bool available) { availability(app, available); });
    ads.showRewardedVideo();
    return ticket_;
}

// A video on screen makes videos unavailable; available again with no answer heard, it was
// closed before its end and pays nothing. Before the video shows, availability is news about
// videos in general (a slow network catching up), not about this one.
void RewardedVideos::availability(App& app, bool available) {
    if (!available) {
        shown_ = true;
    } else if (shown_) {
        std::function<void()> closed = std::move(closed_);
        end(app);
        if (closed) closed();
    }
}

void RewardedVideos::end(App& app) {
    AdService& ads = app.services().ads();
    ads.rewardedVideoRewarded.unsubscribe(rewardedSub_);
    ads.rewardedVideoShowFailed.unsubscribe(failedSub_);
    ads.rewardedVideoAvailabilityChanged.unsubscribe(availabilitySub_);
    rewardedSub_ = failedSub_ = availabilitySub_ = 0;
    ticket_ = 0;
    shown_ = false;
    closed_ = nullptr;
}

void setVideoButton(App& app, const Ref<GameObject>& button, bool otherwiseLive) {
    if (GameObject* o = button.get())
        if (Button* b = o->button())
            b->interactable = otherwiseLive && !app.context<RewardedVideos>().onItsWay();
}

} // namespace hd
