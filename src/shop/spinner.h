#pragma once
// The prize wheel: a spin draws the prize at once (the free spin and the video spin with odds
// of their own), the wheel's animation turns to the drawn sector, and the collect button,
// enabled once the wheel has stopped, pays the prize into the bank.
//
// Each draw pays at most once. A free draw needs a free spin just taken with the wheel shown;
// a video draw counts only once its video has paid and shown the wheel. The collect button is
// enabled for the draw on show only, so a late enable from an earlier draw enables nothing.
#include "core/game_behaviour.h"

#include <string>

namespace hd {

struct WheelPrize {
    int coins = 0, gems = 0;
    int freeUpTo = 0, videoUpTo = 0; // the last draw 0..99 that wins it, by kind of spin
};

// Prizes 1 to 8, in the order of the wheel's sectors.
extern const WheelPrize kWheelPrizes[8];
// The prize (1..8) a draw of 0..99 wins; 0 outside that range.
int prizeForDraw(int r, bool video);
// "You won 25 coins!", "You won 1 gem!": what the wheel tells once it stops.
std::string prizeName(int prize);

class spinner : public GameBehaviour {
public:
    Ref<GameObject> spinWheel; // the turning wheel, with its animator
    int prizeRandNum = 0;
    int prizeNum = 0;
    Ref<GameObject> collectButt;
    // The prize, told once the wheel stops, and the sounds of its stop and its payout (set
    // in the scene; may be absent).
    Ref<GameObject> prizeText, stopSound, paidSound;

    void fields(FieldBinder& f) override;
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

    void SpinPressed();
    void SpinAdsPressed();
    void CollectButtPressed();
    // The shop showed the wheel for a video that paid.
    void videoSpinShown();

    static constexpr float kFreeDelay = 2.0f, kVideoDelay = 3.0f;

private:
    enum class Draw { None, AwaitingVideo, Showing };
    void draw(bool video);
    void showing(float delay);
    void ButtonInteractable(unsigned drawId);
    void pay();
    bool wheelShown() const;
    Button* collect() const;

    Draw state_ = Draw::None;
    unsigned drawId_ = 0;
};

} // namespace hd
