#include "shop/ui_manager.h"

#include "services/bank.h"
#include "services/rewarded_videos.h"
#include "services/universal_data.h"
#include "shop/paid_notice.h"
#include "shop/spinner.h"

#include <cmath>

namespace hd {

namespace {

// The seven strip panels with their slots and target fields, and the order the strip moves
// them in (the extra panel rides along, outside the slot order).
struct StripPanel {
    Ref<GameObject> uiManager::*panel;
    int uiManager::*x;
    int slot;
};
constexpr StripPanel kStrip[] = {
    {&uiManager::magnetShop, &uiManager::locationXMagnet, 1},
    {&uiManager::coinMulShop, &uiManager::locationXCoin, 2},
    {&uiManager::defenseShop, &uiManager::locationXDefense, 3},
    {&uiManager::adPanel, &uiManager::locationAdPanel, -1},
    {&uiManager::freeCoinPanel, &uiManager::locationfreeCoinPanel, -2},
    {&uiManager::spinnerPanel, &uiManager::locationSpinnerPanel, -3},
    {&uiManager::xShop, &uiManager::locationXX, 0}, // no slot: it starts at 0 whatever panel
    {&uiManager::promotionPanel, &uiManager::locationPromo, 0},
};

constexpr float kSlide = 0.25f;
const vec2 kWheelIn{0, -50}, kWheelOut{-330, -50};
const vec2 kStripIn{0, -50}, kStripAside{330, -50};

void slide(App& app, const Ref<GameObject>& panel, vec2 to) {
    if (GameObject* o = panel.get()) app.tweens().moveAnchored(*o, to, kSlide, false);
}

} // namespace

void uiManager::fields(FieldBinder& f) {
    f("magnetShop", magnetShop);
    f("coinMulShop", coinMulShop);
    f("defenseShop", defenseShop);
    f("xShop", xShop);
    f("promotionPanel", promotionPanel);
    f("itemPanel", itemPanel);
    f("adPanel", adPanel);
    f("freeCoinPanel", freeCoinPanel);
    f("spinnerPanel", spinnerPanel);
    f("spinWinPanel", spinWinPanel);
    f("spinWheel", spinWheel);
    f("coinAvailText", coinAvailText);
    f("gemsAvailText", gemsAvailText);
    f("detectSwipeOnlyAfterRelease", detectSwipeOnlyAfterRelease);
    f("SWIPE_THRESHOLD", SWIPE_THRESHOLD);
    f("clickShopAudio", clickShopAudio);
    f("pointer", pointer);
    f("paidSound", paidSound);
    f("videoSpinButton", videoSpinButton);
    f("offerButtons", offerButtons);
}

void uiManager::handlers(HandlerBinder& h) {
    h("LeftPressed", [this] { LeftPressed(); });
    h("RightPressed", [this] { RightPressed(); });
    h("ExitTOHome", [this] { ExitTOHome(); });
    h("SpinAdPressed", [this] { SpinAdPressed(); });
    h("ShowInterestitial", [this] { ShowInterestitial(); });
    h("SpinPressed", [this] { SpinPressed(); });
    h("AdSpin", [this] { AdSpin(); });
    h("CollectSpinRew", [this] { CollectSpinRew(); });
}

void uiManager::onFirstFrame() {
    spinnerShow = false;
    int s = shared().uiManager.shopNumber;
    if (s >= kLeftmost && s <= kRightmost) {
        for (const StripPanel& p : kStrip)
            if (p.panel != &uiManager::xShop)
                this->*p.x = static_cast<int>(kCentreX + kSlotWidth * (p.slot - s));
    } else {
        for (const StripPanel& p : kStrip)
            this->*p.x = 0;
    }
    ShiftShopMenu();
    int audioOff = shared().universalData.audioOff;
    if (audioOff == 0 || audioOff == 1) setActive(clickShopAudio, audioOff == 0);
    setActive(spinWheel, false);
    rewarding = false;
    adSpin = false;
    bool& owed = shared().uiManager.videoSpinOwed;
    if (owed) {
        owed = false;
        rewarding = adSpin = true;
    }
}

void uiManager::ShiftShopMenu() {
    for (const StripPanel& p : kStrip)
        slide(app(), this->*p.panel, {static_cast<float>(this->*p.x), kStripY});
}

void uiManager::moveTargets(int dx) {
    for (const StripPanel& p : kStrip)
        this->*p.x += dx;
}

void uiManager::LeftPressed() {
    // The strip stays put under the wheel: it is out of sight and its place is kept.
    int& s = shared().uiManager.shopNumber;
    if (spinnerShow || s < kLeftmost + 1) return;
    s -= 1;
    moveTargets(static_cast<int>(kSlotWidth));
    ShiftShopMenu();
}

void uiManager::RightPressed() {
    int& s = shared().uiManager.shopNumber;
    if (spinnerShow || s > kRightmost - 1) return;
    s += 1;
    moveTargets(-static_cast<int>(kSlotWidth));
    ShiftShopMenu();
}

void uiManager::onFrame() {
    SharedState& st = shared();
    st.chestCoin.visibility = st.uiManager.shopNumber == -2;
    st.spinUnlock.visibilitySpin = st.uiManager.shopNumber == -3;
    for (const Touch& t : input().allTouches()) {
        if (t.phase == TouchPhase::Began) {
            fingerUp = fingerDown = t.position;
        } else if (t.phase == TouchPhase::Moved && !detectSwipeOnlyAfterRelease) {
            fingerDown = t.position;
            checkSwipe();
        } else if (t.phase == TouchPhase::Ended) {
            fingerDown = t.position;
            checkSwipe();
        }
    }
    if (rewarding) dispatchReward();
    videoButtons();
    // The phone's back key leads home, as the back button does.
    if (input().escapePressed()) ExitTOHome();
    // After the grants, so the counts show what this frame paid in.
    setText(coinAvailText, std::to_string(st.universalData.coinCollected));
    setText(gemsAvailText, std::to_string(st.universalData.gemsCollected));
}

float uiManager::verticalMove() const {
    return std::abs(fingerDown.y - fingerUp.y);
}

float uiManager::horizontalValMove() const {
    return std::abs(fingerDown.x - fingerUp.x);
}

void uiManager::checkSwipe() {
    if (verticalMove() > SWIPE_THRESHOLD && verticalMove() > horizontalValMove()) {
        if (fingerDown.y - fingerUp.y > 0)
            OnSwipeUp();
        else
            OnSwipeDown();
        fingerUp = fingerDown;
    }
    if (horizontalValMove() > SWIPE_THRESHOLD && horizontalValMove() > verticalMove()) {
        if (fingerDown.x - fingerUp.x > 0)
            OnSwipeRight();
        else if (fingerDown.x - fingerUp.x < 0)
            OnSwipeLeft();
        fingerUp = fingerDown;
    }
}

// The strip follows the finger: a swipe to the right brings the panel on the left.
void uiManager::OnSwipeRight() {
    if (!spinnerShow) LeftPressed();
}

void uiManager::OnSwipeLeft() {
    if (!spinnerShow) RightPressed();
}

void uiManager::ExitTOHome() {
    shared().uiManager.shopNumber = 0;
    app().loadScene(scenes::Home);
}

void uiManager::SpinAdPressed() {
    // The wheel is up: its spin is on show, and a video now would pay for nothing.
    if (spinnerShow) return;
    App* a = &app();
    bool spin = adSpin;
    a->context<RewardedVideos>().request(
        *a, [a, spin] { videoPaid(*a, spin); },
        [a] {
            if (uiManager* shop = a->findBehaviour<uiManager>()) shop->rewarding = false;
        });
}

void uiManager::videoPaid(App& app, bool spin) {
    if (uiManager* shop = app.findBehaviour<uiManager>()) {
        shop->rewarding = true;
        if (spin) shop->adSpin = true; // a shop opened again since it was asked
    } else if (spin) {
        app.context<SharedState>().uiManager.videoSpinOwed = true;
    } else {
        payOffer(app);
    }
}

// While any video is on its way, and the video spin while the wheel is up, the video
// buttons do nothing, and look it.
void uiManager::videoButtons() {
    setVideoButton(app(), videoSpinButton, !spinnerShow);
    for (const Ref<GameObject>& b : offerButtons)
        setVideoButton(app(), b);
}

void uiManager::ShowInterestitial() {
    universalData::showInterstitial(app());
}

void uiManager::dispatchReward() {
    if (adSpin) {
        if (!spinnerShow) {
            showWheel();
            if (spinner* s = app().findBehaviour<spinner>()) s->videoSpinShown();
        }
        rewarding = adSpin = false;
    } else {
        // A video paid with nothing asked of it owes nothing: kept, it would pay the next
        // offer pressed before that offer's own video had even started.
        if (payOffer(app())) playSound(paidSound);
        rewarding = false;
    }
}

bool uiManager::payOffer(App& app) {
    auto& offers = app.context<SharedState>().addCoinAd;
    if (offers.coinAddPress) {
        offers.coinAddPress = false;
        grant(app, Currency::Coins, 200, flows::videoCoins);
    } else if (offers.gemAddPress) {
        offers.gemAddPress = false;
        grant(app, Currency::Gems, 2, flows::videoGems);
    } else {
        return false;
    }
    return true;
}

void uiManager::grant(App& app, Currency c, int amount, const Flow& flow) {
    // Granted outside any press: the bank saves it at once.
    Bank::earn(app, c, amount, flow);
    // Said on the shop's screen, which is where a paid offer mostly lands.
    if (paidNotice* n = app.findBehaviour<paidNotice>())
        n->show(c == Currency::Coins ? amount : 0, c == Currency::Gems ? amount : 0);
}

void uiManager::SpinPressed() {
    // Only a free spin just taken opens the wheel for free: a refused or spent one does not.
    if (shared().universalData.internetOff || spinnerShow || !shared().spinUnlock.unpaidSpin)
        return;
    showWheel();
}

void uiManager::showWheel() {
    shared().uiManager.shopNumber = kWheelShown;
    slide(app(), spinWinPanel, kWheelIn);
    slide(app(), itemPanel, kStripAside);
    setActive(spinWheel, true);
    setActive(pointer, true);
    spinnerShow = true;
}

void uiManager::AdSpin() {
    if (!spinnerShow) adSpin = true;
}

void uiManager::CollectSpinRew() {
    if (!spinnerShow) return;
    shared().uiManager.shopNumber = kLeftmost;
    slide(app(), spinWinPanel, kWheelOut);
    slide(app(), itemPanel, kStripIn);
    spinnerShow = false;
    setActive(spinWheel, false);
    setActive(pointer, false);
}

} // namespace hd
