#pragma once
// Rewarded videos, one at a time for the whole game. A request asks the ad service for a
// video and is on its way until that video is answered: rewarded, refused (show failed), or
// closed before its end, which the service tells by saying videos are available again after
// it had shown this one. While one is on its way no other is asked for: a second request is
// refused, and the screens draw their video buttons disabled.
//
// What a request does when it is answered is its own and outlives the screen that asked: a
// video that plays to its end pays the request that opened it, exactly once, whatever was
// pressed or left meanwhile. A reward that needs its screen (a revive) looks for it itself.
#include "base/ref.h"

#include <functional>

namespace hd {

class App;
class GameObject;

class RewardedVideos {
public:
    // Asks for a video. Returns the request's ticket, or 0 (and nothing is asked) while
    // another is on its way. `closed` runs for a video closed before its end, which earns
    // nothing of what a watched one would.
    unsigned request(App& app, std::function<void()> rewarded, std::function<void()> failed,
                     std::function<void()> closed = {});
    bool onItsWay() const { return ticket_ != 0; }
    // The request with this ticket is still waiting for its answer.
    bool waiting(unsigned ticket) const { return ticket != 0 && ticket == ticket_; }

private:
    void end(App& app);
    void availability(App& app, bool available);
    unsigned ticket_ = 0, lastTicket_ = 0;
    bool shown_ = false; // the service has put this request's video on screen
    std::function<void()> closed_;
    unsigned rewardedSub_ = 0, failedSub_ = 0, availabilitySub_ = 0;
};

// A video button: live while no video is on its way and whatever else lets it be pressed.
void setVideoButton(App& app, const Ref<GameObject>& button, bool otherwiseLive = true);

} // namespace hd
