#pragma once
// The shop screen: a strip of seven panels, one centred at a time, moved a panel at a time by
// the arrow buttons or a sideways swipe; the banked coins and gems; the rewards of the videos
// started here; and the prize wheel's panel, which pushes the strip aside while it shows.
//
// Panel slots, left to right: free spin -3, chest -2, video offers -1, promotion 0, magnet 1,
// coin multiplier 2, third item 3. The selected slot sits at x 126, its neighbours 252 away.
#include "core/game_behaviour.h"
#include "services/bank.h"

namespace hd {

class uiManager : public GameBehaviour {
public:
    Ref<GameObject> magnetShop, coinMulShop, defenseShop, xShop, promotionPanel, itemPanel, adPanel,
        freeCoinPanel, spinnerPanel, spinWinPanel;
    int locationXMagnet = 0, locationXCoin = 0, locationXDefense = 0, locationXX = 0,
        locationPromo = 0;
    int locationAdPanel = 0, locationfreeCoinPanel = 0, locationSpinnerPanel = 0;
    Ref<GameObject> spinWheel;
    Ref<GameObject> coinAvailText, gemsAvailText; // text widgets
    vec2 fingerDown{0, 0}, fingerUp{0, 0};
    bool detectSwipeOnlyAfterRelease = true;
    float SWIPE_THRESHOLD = 100;
    Ref<GameObject> clickShopAudio;
    bool spinnerShow = false;
    Ref<GameObject> pointer;
    bool rewarding = false;
    bool adSpin = false;
    Ref<GameObject> paidSound; // played when a video offer pays (may be absent)
    // The buttons that ask for a video: the wheel's video spin and the video offers.
    Ref<GameObject> videoSpinButton;
    std::vector<Ref<GameObject>> offerButtons;

    void fields(FieldBinder& f) override;
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void onFrame() override;

    void LeftPressed();
    void RightPressed();
    void ExitTOHome();
    void SpinAdPressed();
    void ShowInterestitial();
    void SpinPressed();
    void AdSpin();
    void CollectSpinRew();

    // The strip's slot of a panel, as the layout rule places it.
    static constexpr int kLeftmost = -3, kRightmost = 3, kWheelShown = -4;
    static constexpr float kSlotWidth = 252, kCentreX = 126, kStripY = -210;

private:
    void ShiftShopMenu();
    void moveTargets(int dx);
    void checkSwipe();
    float verticalMove() const;
    float horizontalValMove() const;
    void OnSwipeLeft();
    void OnSwipeRight();
    void OnSwipeUp() {}
    void OnSwipeDown() {}
    void showWheel();
    void dispatchReward();
    void videoButtons();
    // What a paid shop video does: the shop on screen grants it on its next frame; with the
    // shop gone, an offer pays at once and a spin waits for the next shop.
    static void videoPaid(App& app, bool spin);
    // The offer a paid video grants, coins before gems; false when none is asked for.
    static bool payOffer(App& app);
    static void grant(App& app, Currency c, int amount, const Flow& flow);
};

} // namespace hd
