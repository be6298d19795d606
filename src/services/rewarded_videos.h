#pragma once
// Rewarded videos, one way for every requester. A request subscribes the requester's
// answers and asks the ad service for a video. The answer (rewarded or show failed) goes to
// the latest request only, once: a new request, from anyone, drops an earlier one that was
// never answered (a video closed without pay), so a late reward can never pay an old request
// or pay twice. An availability change is news about the next video, not an answer.
#include "platform/ref.h"

#include <functional>
#include <memory>

namespace hd {

class App;

class RewardedVideos {
public:
    void request(App& app, const std::shared_ptr<Liveness>& owner, std::function<void()> rewarded,
                 std::function<void()> failed);
    // Drops the owner's request if it is the one waiting (a behaviour going away).
    void cancel(App& app, const Liveness* owner);
    bool waiting(const Liveness* owner) const { return owner && owner == owner_; }
    int requests() const { return requests_; }

private:
    void drop(App& app);
    unsigned rewardedSub_ = 0, failedSub_ = 0;
    const Liveness* owner_ = nullptr;
    int requests_ = 0;
};

} // namespace hd
