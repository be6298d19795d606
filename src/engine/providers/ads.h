#pragma once
// The ad mediation service as the game calls it, and a local provider that behaves like one
// without a network: a banner strip, interstitials (a full-screen card that can be closed
// after 2 s) and rewarded videos (a full-screen card with a 5-second countdown that pays on
// completion; its close button skips without pay).
//
// Answers never arrive inside the call that asked: they are queued and sent by
// deliverEvents(), which the app calls once a frame on the frame thread.
#include "base/event.h"
#include "data/input.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <vector>

namespace hd {

class AdService {
public:
    virtual ~AdService() = default;
    virtual void init(const std::string& appKey) = 0;
    virtual void validateIntegration() = 0;
    virtual void loadBanner() = 0; // the standard size, at the bottom of the screen
    virtual void displayBanner() = 0;
    virtual void loadInterstitial() = 0;
    virtual void showInterstitial() = 0;
    virtual void showRewardedVideo() = 0;
    virtual void onApplicationPause(bool paused) = 0;
    virtual void setConsent(bool consent) = 0;
    virtual void deliverEvents() = 0;

    Event<> bannerLoaded;
    Event<> interstitialClosed;
    Event<bool> rewardedVideoAvailabilityChanged;
    Event<> rewardedVideoRewarded;
    Event<> rewardedVideoShowFailed;
};

// How the local provider answers (--ads): fill everything; fill nothing (no banner, no
// interstitial, every video fails to show); fail every show; or fill, 3 s late.
enum class AdMode { Fill, NoFill, Fail, Slow };

// What the local provider answers, and when. "Queued" means sent by the next
// deliverEvents(); "after N s" counts the seconds given to update(). Slow waits 3 s wherever
// Fill answers at once.
//
//   init(key)            Fill, Fail: availability(true) queued. Slow: availability(true)
//                        after 3 s. NoFill: availability(false) queued. A key that is not 8
//                        lowercase hex digits is refused (logged): nothing fills from then on,
//                        as in NoFill. A provider never given init() serves as if it had
//                        been, without the first availability answer.
//   loadBanner()         Fill: bannerLoaded queued. Slow: after 3 s. NoFill, Fail: never.
//   displayBanner()      the strip shows once a banner has loaded (now or when it does);
//                        shown()["banner"] counts the first time it appears.
//   loadInterstitial()   Fill: one is ready at once. Slow: after 3 s. NoFill, Fail: never.
//   showInterstitial()   ready and no card up or on its way: the card opens
//   (shown()["interstitial"]) and
//                        uses the ready one up; otherwise nothing happens (logged). The card
//                        can be closed after 2 s; closing it queues interstitialClosed.
//   showRewardedVideo()  Fill: the card opens at once (shown()["rewarded"]). Slow: it opens
//                        after 3 s; nothing is shown meanwhile. NoFill, Fail: show failed
//                        queued. A card up (or a slow one on its way): show failed queued,
//                        and an interstitial is not shown (nor used up).
//
// A rewarded video's answers, in order:
//   card opens           availability(false) queued
//   5 s later            the card closes itself, rewardedVideoRewarded queued
//   closed before that   nothing queued, no pay (closing is not an answer the game hears)
//   1 s after it ends    availability(true) queued (3 s in Slow): the next video is ready;
//                        not sent if another video opens before then
// So availability answers may arrive between the game's requests, and the game must take the
// last one it heard as the truth. After a video has opened, the first availability(true) means
// it has gone: with no reward before it, it was closed early.
class LocalAdProvider : public AdService {
public:
    enum class Card { None, Interstitial, Rewarded };
    static constexpr float kInterstitialCloseAfter = 2.0f;
    static constexpr float kVideoSeconds = 5.0f;
    static constexpr float kSlowSeconds = 3.0f;
    static constexpr float kVideoReloadSeconds = 1.0f;

    explicit LocalAdProvider(AdMode mode = AdMode::Fill) : mode_(mode) {}

    void init(const std::string& appKey) override;
    void validateIntegration() override;
    void loadBanner() override;
    void displayBanner() override;
    void loadInterstitial() override;
    void showInterstitial() override;
    void showRewardedVideo() override;
    void onApplicationPause(bool paused) override;
    void setConsent(bool consent) override;
    void deliverEvents() override;

    // ---- the host's side ----
    // Advances pending answers and the card by real seconds. The host calls it every frame;
    // while a card is up it runs no game frames (the card covers the app, as an SDK's own
    // screen does) and passes the touches to handleTouches() instead.
    void update(float realSeconds);
    // A press (down and up inside, same finger) on the close button closes the card once it
    // can be closed; the back key does the same. Other touches on a card are swallowed.
    void handleTouches(const std::vector<InputEvent>& events, glm::ivec2 screen);
    // The close button of the card that is up, in screen pixels (origin bottom-left); false
    // when no card is up. Also there while it cannot close yet (it shows a countdown).
    bool closeButtonRect(glm::ivec2 screen, vec2& min, vec2& max) const;

    Card card() const { return card_; }
    bool cardShown() const { return card_ != Card::None; }
    float cardSeconds() const { return cardSeconds_; }
    bool canClose() const; // interstitial after 2 s; a video's skip button at once
    // Closes the card: an interstitial (once it can be closed) sends interstitialClosed; a
    // video closed before its end pays nothing.
    void closeCard();
    // A headless "viewer": closes interstitials as soon as allowed and watches videos to
    // their end.
    bool autoClose = false;
    bool bannerShown() const { return bannerShown_; }
    bool consent() const { return consent_; }
    bool appPaused() const { return appPaused_; }
    // Cards shown, by kind ("interstitial", "rewarded", "banner").
    const std::map<std::string, int>& shown() const { return shown_; }
    AdMode mode() const { return mode_; }
    // The key given to init() (empty before it), and whether it was taken.
    const std::string& appKey() const { return appKey_; }
    bool keyRefused() const { return keyRefused_; }
    // Answers waiting for the next deliverEvents().
    size_t queuedAnswers() const { return queue_.size(); }

private:
    enum class Answer {
        BannerLoaded,
        InterstitialClosed,
        Available,
        Unavailable,
        Rewarded,
        ShowFailed
    };
    enum class Later { BannerLoaded, InterstitialReady, VideoAvailable, VideoOpens };
    struct Pending {
        int64_t due; // microseconds of the provider's clock
        Later what;
    };

    AdMode fills() const; // the mode, or NoFill once the key was refused
    void after(float seconds, Later what);
    void happen(Later what);
    void openCard(Card c);
    void endVideo(bool paid);
    void showBannerIfReady();
    void queue(Answer a) { queue_.push_back(a); }
    int64_t cardEndsAt() const; // when the card closes by itself; -1: it does not

    AdMode mode_;
    Card card_ = Card::None;
    float cardSeconds_ = 0;
    bool bannerShown_ = false;
    bool consent_ = false;
    bool appPaused_ = false;
    std::map<std::string, int> shown_;

    std::string appKey_;
    bool initialised_ = false;
    bool keyRefused_ = false;
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    bool interstitialReady_ = false;
    int64_t nowUs_ = 0;
    int64_t cardOpenedUs_ = 0;
    std::vector<Pending> pending_;
    std::vector<Answer> queue_;
    bool videoOpening_ = false; // a slow video on its way
    bool pressing_ = false;     // a finger went down on the close button...
    int pressFinger_ = 0;       // ...this one
};

} // namespace hd
