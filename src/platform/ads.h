#pragma once
// The ad mediation service as the game calls it, and a local provider that behaves like one
// without a network: a banner strip, interstitials (a full-screen card that can be closed
// after 2 s) and rewarded videos (a full-screen card with a 5-second countdown that pays on
// completion; its close button skips without pay).
//
// Answers never arrive inside the call that asked: they are queued and sent by
// deliverEvents(), which the app calls once a frame on the frame thread.
#include "platform/event.h"

#include <glm/vec2.hpp>
#include <map>
#include <string>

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

class LocalAdProvider : public AdService {
public:
    enum class Card { None, Interstitial, Rewarded };
    static constexpr float kInterstitialCloseAfter = 2.0f;
    static constexpr float kVideoSeconds = 5.0f;
    static constexpr float kSlowSeconds = 3.0f;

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
    // Advances pending answers and the card by real seconds (the card runs while the game
    // is paused under it).
    void update(float realSeconds);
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

private:
    AdMode mode_;
    Card card_ = Card::None;
    float cardSeconds_ = 0;
    bool bannerShown_ = false;
    bool consent_ = false;
    bool appPaused_ = false;
    std::map<std::string, int> shown_;
    struct Impl;
    std::shared_ptr<Impl> impl_;
};

} // namespace hd
