#include "shop/timed_reward.h"

#include "services/bank.h"
#include "services/saved_data.h"
#include "shop/ui_manager.h"

#include <cstdio>

namespace hd {

namespace {
const TimedReward::Kind kChest{86'400'000.0f, "LastChestOpen", "GiftTaken", 50};
const TimedReward::Kind kSpin{28'800'000.0f, "LastSpinUsed", "SpinTaken", 0};
} // namespace

std::optional<uint64_t> parseMoment(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        uint64_t digit = static_cast<uint64_t>(c - '0');
        if (v > (UINT64_MAX - digit) / 10) return std::nullopt;
        v = v * 10 + digit;
    }
    return v;
}

std::string countdownText(float secondsLeft) {
    int s = static_cast<int>(secondsLeft);
    int hours = s / 3600;
    int rest = static_cast<int>(secondsLeft - static_cast<float>(hours * 3600));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%dh : %02dm : %02ds", hours, rest / 60, rest % 60);
    return buf;
}

void TimedReward::handlers(HandlerBinder& h) {
    h("ChestButtPressed", [this] { ChestButtPressed(); });
}

Button* TimedReward::button() const {
    return gameObject().button();
}

bool TimedReward::waiting() const {
    return waiting_;
}

void TimedReward::setWaiting(bool on) {
    waiting_ = on;
    showTakeable();
}

void TimedReward::showTakeable() {
    Button* b = button();
    if (!b) return;
    // Offline a taking is refused, so where it could be taken the button shows it cannot;
    // the home screen's button only leads to the shop and stays as it is.
    bool refused = (shared().universalData.internetOff && !atHome()) || heldBack();
    b->interactable = !waiting_ && !refused;
}

namespace {

// Whole milliseconds from the moment to now. A moment ahead of the clock (a clock turned
// back) counts as long ago, so the reward is ready rather than stuck: the wrapping
// difference gives that too, but said plainly no countdown is ever worked out from it.
uint64_t elapsedMsSince(uint64_t moment, uint64_t now) {
    if (moment > now) return UINT64_MAX / 10000;
    return (now - moment) / 10000;
}

float secondsLeftOf(float msToWait, uint64_t elapsedMs) {
    return (msToWait - static_cast<float>(elapsedMs)) / 1000.0f;
}

float storedSecondsLeft(App& app, const TimedReward::Kind& k, std::optional<uint64_t> moment) {
    if (!moment) moment = parseMoment(app.services().prefs().getString(k.momentKey, ""));
    uint64_t now = app.services().device().nowTicks();
    float left = secondsLeftOf(k.msToWait, elapsedMsSince(moment.value_or(0), now));
    return left < 0 ? 0 : left;
}

} // namespace

float chestSecondsLeft(App& app) {
    return storedSecondsLeft(app, kChest, std::nullopt);
}

float spinSecondsLeft(App& app) {
    // A spin taken and not yet paid is waiting already, though not stored.
    return storedSecondsLeft(app, kSpin, app.context<SharedState>().spinUnlock.unpaidSpin);
}

uint64_t TimedReward::elapsedMs() const {
    return elapsedMsSince(moment, app().services().device().nowTicks());
}

float TimedReward::secondsLeft() const {
    return secondsLeftOf(msToWait, elapsedMs());
}

bool TimedReward::readyTest() {
    if (secondsLeft() >= 0) return false;
    setText(chestTimer, "Ready!");
    return true;
}

void TimedReward::onFirstFrame() {
    PreferenceStore& p = app().services().prefs();
    const Kind& k = kind();
    counter() = readSaved(p, *savedKey(k.counterKey));
    msToWait = k.msToWait;
    moment = parseMoment(p.getString(k.momentKey, "")).value_or(0);
    if (!readyTest()) setWaiting(true);
    setActive(noInternet(), false);
}

void TimedReward::onFrame() {
    setActive(noInternet(), shared().universalData.internetOff);
    if (waiting_ && readyTest()) waiting_ = false;
    showTakeable();
    if (!waiting_) return;
    if (!visible()) return;
    uint64_t elapsed = elapsedMs();
    float left = secondsLeft();
    setText(chestTimer, elapsed == 0 ? "Ready!" : countdownText(left));
}

void TimedReward::ChestButtPressed() {
    auto& u = shared().universalData;
    if (atHome() || u.internetOff || heldBack()) return;
    // The button is off while waiting; a second press in the same frame finds it so.
    if (waiting()) return;
    counter() += 1;
    moment = app().services().device().nowTicks();
    storeTaking();
    if (kind().coins) playSound(paidSound);
    setWaiting(true);
}

void TimedReward::storeTaking() {
    const Kind& k = kind();
    auto keys = [&](PreferenceStore& p) {
        p.setString(k.momentKey, std::to_string(moment));
        p.setInt(k.counterKey, counter());
    };
    if (k.coins)
        Bank::earn(app(), Currency::Coins, k.coins, flows::chestCoins, keys);
    else
        saveWith(app(), keys);
}

void chestCoin::fields(FieldBinder& f) {
    f("chestTimer", chestTimer);
    f("paidSound", paidSound);
    f("noInternetCoin", noInternetCoin);
}

const TimedReward::Kind& chestCoin::kind() const {
    return kChest;
}

void spinUnlock::fields(FieldBinder& f) {
    f("chestTimer", chestTimer);
    f("noInternetSpin", noInternetSpin);
}

const TimedReward::Kind& spinUnlock::kind() const {
    return kSpin;
}

void spinUnlock::storeTaking() {
    shared().spinUnlock.unpaidSpin = moment;
    // Stored with the prize as the taking left it: the interstitial rule that comes after in
    // the same press sets the counter back in memory only.
    shared().spinUnlock.unpaidSpinTaken = counter();
}

bool spinUnlock::heldBack() const {
    return shared().uiManager.shopNumber == uiManager::kWheelShown;
}

void spinUnlock::storePaidSpin(App& app, PreferenceStore& p) {
    auto& spin = app.context<SharedState>().spinUnlock;
    if (!spin.unpaidSpin) return;
    p.setString(kSpin.momentKey, std::to_string(*spin.unpaidSpin));
    p.setInt(kSpin.counterKey, spin.unpaidSpinTaken);
    spin.unpaidSpin.reset();
}

} // namespace hd
