/*
 * Plays the part of an ad network on a clock of its own, nowUs_, which moves only in update(). A
 * request changes state at once, puts an answer in queue_, or puts a due time in pending_.
 * update() turns whatever has come due into state changes and further answers, and deliverEvents()
 * sends the queued ones to the game. One card at most is up, and a slow video holds the screen
 * from the moment it is asked for, so the show methods test both before they open anything.
 */
#include "providers/ads.h"

#include "base/log.h"
#include "base/message.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace hd {

namespace {

constexpr int64_t kMicros = 1'000'000;

// Time is kept in whole microseconds so that sums and comparisons of moments are exact. The
// product is taken in double and rounded: a frame of 1/60 s becomes 16667, and 3 s becomes
// 3000000.
int64_t micros(float seconds) {
    return std::llround(static_cast<double>(seconds) * kMicros);
}

const char* modeName(AdMode m) {
    switch (m) {
    case AdMode::Fill:
        return "fill";
    case AdMode::NoFill:
        return "no fill";
    case AdMode::Fail:
        return "fail";
    case AdMode::Slow:
        return "slow";
    }
    return "fill";
}

// The mediation network's app keys are 8 lowercase hex digits.
bool isAppKey(const std::string& key) {
    // The size test also turns away an empty key, which all_of alone would accept.
    return key.size() == 8 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void say(const char* line) {
    std::string s = "ads: ";
    s += line;
    log::write(s);
}

bool inside(vec2 p, vec2 min, vec2 max) {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
}

} // namespace

// ---- the game's side ----

void LocalAdProvider::init(const std::string& appKey) {
    if (initialised_) {
        say("init called again; the first key stays");
        return;
    }
    // Set before the key is checked, so a refused key is final too: a later init() with a good one
    // changes nothing.
    initialised_ = true;
    appKey_ = appKey;
    if (!isAppKey(appKey)) {
        keyRefused_ = true;
        std::string line = "ads: app key refused (want 8 lowercase hex digits): ";
        line += quote(appKey);
        line += "; nothing will fill";
        log::write(line);
    }
    // Must follow the key check: fills() reads keyRefused_, so a bad key takes the NoFill branch
    // whatever the mode.
    switch (fills()) {
    case AdMode::Fill:
    case AdMode::Fail: // the network believes it has videos; showing them is what fails
        queue(Answer::Available);
        break;
    case AdMode::Slow:
        after(kSlowSeconds, Later::VideoAvailable);
        break;
    case AdMode::NoFill:
        queue(Answer::Unavailable);
        break;
    }
}

void LocalAdProvider::validateIntegration() {
    std::string line = "ads: integration: local provider, mode ";
    line += modeName(mode_);
    line += ", app key ";
    line += !initialised_ ? std::string("not given yet") : quote(appKey_);
    if (keyRefused_) line += " (refused)";
    line += consent_ ? ", consent given" : ", no consent";
    log::write(line);
}

void LocalAdProvider::loadBanner() {
    switch (fills()) {
    case AdMode::Fill:
        // Runs the same step that a slow load reaches later, so a strip already asked for appears
        // within this call, before the game hears bannerLoaded.
        happen(Later::BannerLoaded);
        break;
    case AdMode::Slow:
        after(kSlowSeconds, Later::BannerLoaded);
        break;
    case AdMode::NoFill:
    case AdMode::Fail:
        say("no banner to load");
        break;
    }
}

void LocalAdProvider::displayBanner() {
    bannerWanted_ = true;
    showBannerIfReady();
}

void LocalAdProvider::loadInterstitial() {
    switch (fills()) {
    case AdMode::Fill:
        // A flag, not a count: two loads before a show still give one interstitial.
        interstitialReady_ = true;
        break;
    case AdMode::Slow:
        after(kSlowSeconds, Later::InterstitialReady);
        break;
    case AdMode::NoFill:
    case AdMode::Fail:
        say("no interstitial to load");
        break;
    }
}

void LocalAdProvider::showInterstitial() {
    if (cardShown() || videoOpening_) {
        say("interstitial refused: a card is up or on its way");
    } else if (!interstitialReady_) {
        say("no interstitial ready to show");
    } else {
        interstitialReady_ = false;
        openCard(Card::Interstitial);
    }
}

void LocalAdProvider::showRewardedVideo() {
    if (cardShown() || videoOpening_) {
        say("rewarded video refused: a card is up");
        queue(Answer::ShowFailed);
        return;
    }
    switch (fills()) {
    case AdMode::Fill:
        openCard(Card::Rewarded);
        break;
    case AdMode::Slow:
        // Reserves the screen for the 3 s wait. The card opens later without another check, so
        // both show methods must refuse while this is set.
        videoOpening_ = true;
        after(kSlowSeconds, Later::VideoOpens);
        break;
    case AdMode::NoFill:
    case AdMode::Fail:
        say("rewarded video failed to show");
        queue(Answer::ShowFailed);
        break;
    }
}

void LocalAdProvider::onApplicationPause(bool paused) {
    appPaused_ = paused;
}

void LocalAdProvider::setConsent(bool c) {
    consent_ = c;
}

void LocalAdProvider::deliverEvents() {
    // Handlers may ask for more (a new load after a close): those answers wait for the next
    // delivery, as they would on a real network.
    std::vector<Answer> now = std::move(queue_);
    // A moved-from vector is not promised to be empty.
    queue_.clear();
    for (Answer a : now) {
        switch (a) {
        case Answer::BannerLoaded:
            bannerLoaded.send();
            break;
        case Answer::InterstitialClosed:
            interstitialClosed.send();
            break;
        case Answer::Available:
            rewardedVideoAvailabilityChanged.send(true);
            break;
        case Answer::Unavailable:
            rewardedVideoAvailabilityChanged.send(false);
            break;
        case Answer::Rewarded:
            rewardedVideoRewarded.send();
            break;
        case Answer::ShowFailed:
            rewardedVideoShowFailed.send();
            break;
        }
    }
}

// ---- the host's side ----

void LocalAdProvider::update(float realSeconds) {
    // A zero, negative or NaN step leaves the clock where it is, but what is already due still
    // happens.
    int64_t target = nowUs_ + (realSeconds > 0 ? micros(realSeconds) : 0);
    // Everything due within this step happens in its order and at its own moment, so a video
    // that opens 3 s into a long step has already run for the rest of it.
    for (;;) {
        int64_t next = std::numeric_limits<int64_t>::max();
        // Among equal due times min_element picks the first, so they happen in the order they were
        // asked for.
        auto soonest =
            std::min_element(pending_.begin(), pending_.end(),
                             [](const Pending& a, const Pending& b) { return a.due < b.due; });
        if (soonest != pending_.end()) next = soonest->due;
        int64_t cardEnd = cardEndsAt();
        // On a tie the card ends before the pending entry happens; -1 means no end of its own.
        bool cardFirst = cardEnd >= 0 && cardEnd <= next;
        if (cardFirst) next = cardEnd;
        if (next > target) break;
        // The clock stands at the event's own moment while it is handled, since openCard() and
        // after() read it. With a video opened at 0 in Fill, update(10) ends it at 5 s, makes the
        // next available at 6 s, then moves on to 10 s. The max matters when autoClose is switched
        // on late: an interstitial whose 2 s passed long ago must not turn the clock back.
        nowUs_ = std::max(nowUs_, next);
        if (cardFirst) {
            if (card_ == Card::Rewarded)
                endVideo(true);
            else
                closeCard();
        } else {
            Later what = soonest->what;
            // Erased before happen(), which may itself change pending_ and leave the iterator
            // invalid.
            pending_.erase(soonest);
            happen(what);
        }
    }
    nowUs_ = target;
    cardSeconds_ = cardShown() ? static_cast<float>(nowUs_ - cardOpenedUs_) / kMicros : 0.f;
}

void LocalAdProvider::handleTouches(const std::vector<InputEvent>& events, glm::ivec2 screen) {
    vec2 min, max;
    if (!closeButtonRect(screen, min, max)) {
        // A press does not outlive its card.
        pressing_ = false;
        return;
    }
    for (const InputEvent& e : events) {
        // An earlier event in this batch may have closed the card; the rest are dropped.
        if (!cardShown()) break;
        if (e.kind == InputEvent::Kind::Escape) {
            if (canClose()) closeCard();
            continue;
        }
        switch (e.action) {
        case TouchAction::Down:
            // While one finger holds the button, a second one cannot take over the press. The
            // press is kept between calls, so down and up may come in different frames.
            if (!pressing_ && inside(e.position, min, max)) {
                pressing_ = true;
                pressFinger_ = e.finger;
            }
            break;
        case TouchAction::Up:
            if (pressing_ && e.finger == pressFinger_) {
                pressing_ = false;
                // Releasing too early uses the press up: the button must be pressed again once
                // closing is allowed.
                if (inside(e.position, min, max) && canClose()) closeCard();
            }
            break;
        case TouchAction::Cancel:
            if (e.finger == pressFinger_) pressing_ = false;
            break;
        case TouchAction::Move:
            break;
        }
    }
}

// Puts the button in the top right corner. On a 1000 by 2000 screen the margin is 35, so an
// interstitial's button runs from (865, 1865) to (965, 1965) and a video's from (715, 1875) to the
// same corner.
bool LocalAdProvider::closeButtonRect(glm::ivec2 screen, vec2& min, vec2& max) const {
    if (!cardShown()) return false;
    // Sized by the screen's width, as the cards are laid out: the same reach on every phone.
    auto w = static_cast<float>(screen.x), h = static_cast<float>(screen.y);
    float margin = 0.035f * w;
    vec2 size = card_ == Card::Interstitial ? vec2(0.1f * w, 0.1f * w) : vec2(0.25f * w, 0.09f * w);
    max = {w - margin, h - margin};
    min = max - size;
    return true;
}

bool LocalAdProvider::canClose() const {
    switch (card_) {
    case Card::Interstitial:
        return nowUs_ - cardOpenedUs_ >= micros(kInterstitialCloseAfter);
    case Card::Rewarded:
        return true;
    case Card::None:
        return false;
    }
    return false;
}

void LocalAdProvider::closeCard() {
    switch (card_) {
    case Card::None:
        return;
    case Card::Interstitial:
        if (!canClose()) {
            say("the interstitial cannot be closed yet");
            return;
        }
        card_ = Card::None;
        cardSeconds_ = 0;
        queue(Answer::InterstitialClosed);
        return;
    case Card::Rewarded:
        endVideo(false);
        return;
    }
}

// ---- inside ----

AdMode LocalAdProvider::fills() const {
    return keyRefused_ ? AdMode::NoFill : mode_;
}

// Counts from nowUs_: the event being handled inside update(), otherwise the end of the last step.
void LocalAdProvider::after(float seconds, Later what) {
    pending_.push_back({nowUs_ + micros(seconds), what});
}

void LocalAdProvider::happen(Later what) {
    switch (what) {
    case Later::BannerLoaded:
        bannerLoaded_ = true;
        queue(Answer::BannerLoaded);
        showBannerIfReady();
        break;
    case Later::InterstitialReady:
        interstitialReady_ = true;
        break;
    case Later::VideoAvailable:
        queue(Answer::Available);
        break;
    case Later::VideoOpens:
        // Nothing else could open meanwhile: the video's screen was already on its way.
        videoOpening_ = false;
        openCard(Card::Rewarded);
        break;
    }
}

void LocalAdProvider::openCard(Card c) {
    card_ = c;
    cardOpenedUs_ = nowUs_;
    cardSeconds_ = 0;
    // A finger still down from an earlier card must not close this one.
    pressing_ = false;
    ++shown_[c == Card::Interstitial ? "interstitial" : "rewarded"];
    if (c == Card::Rewarded) {
        // A video that opens was available: news of the earlier one's replacement, still to
        // come, would now arrive during this one and read as its end.
        std::erase_if(pending_, [](const Pending& p) { return p.what == Later::VideoAvailable; });
        // Goes behind any availability(true) still queued, so the last answer heard is the right
        // one.
        queue(Answer::Unavailable);
    }
}

// Both endings schedule the next video. The reward is queued first, so it is sent ahead of that
// availability even when one long step covers both.
void LocalAdProvider::endVideo(bool paid) {
    card_ = Card::None;
    cardSeconds_ = 0;
    if (paid) queue(Answer::Rewarded);
    after(mode_ == AdMode::Slow ? kSlowSeconds : kVideoReloadSeconds, Later::VideoAvailable);
}

// Called when the strip is asked for and when a banner loads, so either order works; bannerShown_
// keeps the count at one.
void LocalAdProvider::showBannerIfReady() {
    if (bannerShown_ || !bannerWanted_ || !bannerLoaded_) return;
    bannerShown_ = true;
    ++shown_["banner"];
}

// An interstitial's end must not come before canClose() allows it: closeCard() would refuse, and
// update() would find the same end due again without stopping.
int64_t LocalAdProvider::cardEndsAt() const {
    if (card_ == Card::Rewarded) return cardOpenedUs_ + micros(kVideoSeconds);
    if (card_ == Card::Interstitial && autoClose)
        return cardOpenedUs_ + micros(kInterstitialCloseAfter);
    return -1;
}

} // namespace hd
