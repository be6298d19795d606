#pragma once
// The free rewards that come back on the wall clock: the chest's 50 coins every 24 hours and
// the free spin of the prize wheel every 8 hours. One mechanism, two settings. Each sits on
// its pill on the home panel, where it only counts down, and on its shop panel's button,
// where it is taken (the button is off while the reward is waiting). The moment of the last taking
// is kept, so the wait runs on while the app is shut.
#include "core/game_behaviour.h"

#include <cstdint>
#include <optional>
#include <string>

namespace hd {

// The stored moment: plain decimal ticks, or nothing for anything else (missing, signs,
// spaces, more than fits in 64 bits).
std::optional<uint64_t> parseMoment(const std::string& text);

// "23h : 05m : 09s" for seconds left, hours without leading zeros.
std::string countdownText(float secondsLeft);

// Seconds until the chest (or the free spin) is ready again, from what is stored and the
// wall clock, whatever scene is open; 0 when it is ready.
float chestSecondsLeft(App& app);
float spinSecondsLeft(App& app);

class TimedReward : public GameBehaviour {
public:
    float msToWait = 0;
    uint64_t moment = 0;        // wall-clock ticks of the last taking
    Ref<GameObject> chestTimer; // text widget: the countdown or "Ready!"
    Ref<GameObject> paidSound;  // played when the taking pays (may be absent)

    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void onFrame() override;
    void ChestButtPressed();

    struct Kind {
        float msToWait;
        const char* momentKey;
        const char* counterKey;
        int coins; // granted by the taking itself
    };

protected:
    virtual const Kind& kind() const = 0;
    virtual int& counter() const = 0;
    virtual bool visible() const = 0;
    virtual bool atHome() const = 0;
    virtual Ref<GameObject>& noInternet() = 0;
    // Taking is refused for now (and the button looks it), whatever the clock says.
    virtual bool heldBack() const { return false; }
    // Stores what the taking changed: the moment and the counter (and the bank, when the
    // taking paid), all in one transaction.
    virtual void storeTaking();

    bool readyTest();
    uint64_t elapsedMs() const;
    float secondsLeft() const;
    Button* button() const;
    // Waiting for the clock: the button, where there is one, is off meanwhile.
    bool waiting() const;
    void setWaiting(bool on);
    // The button takes presses only while the reward is ready and can be taken here.
    void showTakeable();

private:
    bool waiting_ = false;
};

class chestCoin : public TimedReward {
public:
    Ref<GameObject> noInternetCoin;
    void fields(FieldBinder& f) override;

protected:
    const Kind& kind() const override;
    int& counter() const override { return shared().chestCoin.noOfRewards; }
    bool visible() const override { return shared().chestCoin.visibility; }
    bool atHome() const override { return shared().chestCoin.sceneStat; }
    Ref<GameObject>& noInternet() override { return noInternetCoin; }
};

class spinUnlock : public TimedReward {
public:
    Ref<GameObject> noInternetSpin;
    void fields(FieldBinder& f) override;
    // The free spin that won the prize being paid, if one is waiting for its prize: stored
    // with the prize, in the bank's transaction.
    static void storePaidSpin(App& app, PreferenceStore& p);

protected:
    const Kind& kind() const override;
    int& counter() const override { return shared().spinUnlock.noOfRewards; }
    bool visible() const override { return shared().spinUnlock.visibilitySpin; }
    bool atHome() const override { return shared().spinUnlock.sceneStatSpin; }
    Ref<GameObject>& noInternet() override { return noInternetSpin; }
    // While the wheel is up its spin is on show: a free spin now would be spent for nothing.
    bool heldBack() const override;
    // The spin's moment is stored with the prize it pays (the wheel does it), so a spin is
    // never spent without its prize or paid without being spent.
    void storeTaking() override;
};

} // namespace hd
