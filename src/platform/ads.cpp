// Placeholder until the local provider lands: everything fills at once.
#include "platform/ads.h"

#include <vector>

namespace hd {

struct LocalAdProvider::Impl {
    std::vector<std::function<void()>> queue;
};

void LocalAdProvider::init(const std::string&) {
    // A fresh queue: answers still waiting from before are dropped.
    impl_ = std::make_shared<Impl>();
}
void LocalAdProvider::validateIntegration() {}
void LocalAdProvider::loadBanner() {
    // Made on demand, so asking before init() still gets an answer.
    if (!impl_) impl_ = std::make_shared<Impl>();
    impl_->queue.push_back([this] { bannerLoaded.send(); });
}
void LocalAdProvider::displayBanner() {
    bannerShown_ = true;
    // Counts calls, not banners on view: two calls in a row make 2.
    ++shown_["banner"];
}
void LocalAdProvider::loadInterstitial() {}
void LocalAdProvider::showInterstitial() {
    ++shown_["interstitial"];
    if (!impl_) impl_ = std::make_shared<Impl>();
    impl_->queue.push_back([this] { interstitialClosed.send(); });
}
void LocalAdProvider::showRewardedVideo() {
    ++shown_["rewarded"];
    if (!impl_) impl_ = std::make_shared<Impl>();
    impl_->queue.push_back([this] { rewardedVideoRewarded.send(); });
}
void LocalAdProvider::onApplicationPause(bool paused) {
    appPaused_ = paused;
}
void LocalAdProvider::setConsent(bool c) {
    consent_ = c;
}
void LocalAdProvider::deliverEvents() {
    if (!impl_) return;
    // The queue is emptied before any handler runs. A handler may ask for another ad, which adds
    // to the queue: a reward handler that calls showInterstitial() gets its closing at the next
    // delivery, and this loop's list stays unchanged.
    auto q = std::move(impl_->queue);
    impl_->queue.clear();
    for (auto& f : q)
        f();
}
void LocalAdProvider::update(float) {}
bool LocalAdProvider::canClose() const {
    return false;
}
void LocalAdProvider::closeCard() {}

} // namespace hd
