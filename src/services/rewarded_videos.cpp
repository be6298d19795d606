#include "services/rewarded_videos.h"

#include "platform/app.h"

namespace hd {

void RewardedVideos::drop(App& app) {
    AdService& ads = app.services().ads();
    if (rewardedSub_) ads.rewardedVideoRewarded.unsubscribe(rewardedSub_);
    if (failedSub_) ads.rewardedVideoShowFailed.unsubscribe(failedSub_);
    rewardedSub_ = failedSub_ = 0;
    owner_ = nullptr;
}

void RewardedVideos::request(App& app, const std::shared_ptr<Liveness>& owner,
                             std::function<void()> rewarded, std::function<void()> failed) {
    drop(app);
    ++requests_;
    AdService& ads = app.services().ads();
    owner_ = owner.get();
    // Each answer removes both subscriptions before it does its work, so it runs once.
    rewardedSub_ = ads.rewardedVideoRewarded.subscribe(
        [this, &app, rewarded] {
            drop(app);
            if (rewarded) rewarded();
        },
        owner);
    failedSub_ = ads.rewardedVideoShowFailed.subscribe(
        [this, &app, failed] {
            drop(app);
            if (failed) failed();
        },
        owner);
    ads.showRewardedVideo();
}

void RewardedVideos::cancel(App& app, const Liveness* owner) {
    if (owner && owner == owner_) drop(app);
}

} // namespace hd
