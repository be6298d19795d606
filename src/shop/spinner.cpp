/*
 * Draws the prize at the press, has the wheel's animator turn to it and pays it on collecting. A
 * free spin goes straight to Showing, while a video spin waits in AwaitingVideo until
 * videoSpinShown is called. Showing starts a timer that names the prize and enables the collect
 * button. Payment leaves that state, so the collect press and the closing of the shop cannot both
 * pay one draw.
 */
#include "shop/spinner.h"

#include "services/bank.h"
#include "shop/timed_reward.h"
#include "shop/ui_manager.h"
#include "world/animator.h"

#include <glm/gtc/quaternion.hpp>

namespace hd {

// Each row is coins, gems, free limit, video limit. The first row whose limit reaches the draw
// wins, so both limits must rise down the table and end at 99. A draw of 62 gives prize 5 (2 gems)
// on a free spin but prize 6 (200 coins) on a video one.
const WheelPrize kWheelPrizes[8] = {
    {5, 0, 25, 10}, {50, 0, 35, 20},  {100, 0, 45, 40}, {10, 0, 60, 50},
    {0, 2, 65, 60}, {200, 0, 80, 75}, {25, 0, 95, 90},  {0, 1, 99, 99},
};

int prizeForDraw(int r, bool video) {
    if (r < 0 || r > 99) return 0;
    for (int i = 0; i < 8; ++i)
        if (r <= (video ? kWheelPrizes[i].videoUpTo : kWheelPrizes[i].freeUpTo)) return i + 1;
    return 0;
}

std::string prizeName(int prize) {
    if (prize < 1 || prize > 8) return "";
    const WheelPrize& p = kWheelPrizes[prize - 1];
    int n = p.coins ? p.coins : p.gems;
    std::string s = "You won " + std::to_string(n);
    s += p.coins ? " coins!" : n == 1 ? " gem!" : " gems!";
    return s;
}

void spinner::fields(FieldBinder& f) {
    f("spinWheel", spinWheel);
    f("collectButt", collectButt);
    f("prizeText", prizeText);
    f("stopSound", stopSound);
    f("paidSound", paidSound);
}

void spinner::handlers(HandlerBinder& h) {
    h("SpinPressed", [this] { SpinPressed(); });
    h("SpinAdsPressed", [this] { SpinAdsPressed(); });
    h("CollectButtPressed", [this] { CollectButtPressed(); });
}

Button* spinner::collect() const {
    GameObject* o = collectButt.get();
    return o ? o->button() : nullptr;
}

void spinner::onFirstFrame() {
    if (Button* b = collect()) b->interactable = false;
}

void spinner::onFrame() {
    if (GameObject* w = spinWheel.get())
        if (Animator* a = w->animator()) a->setInteger("animNum", prizeNum);
}

bool spinner::wheelShown() const {
    const uiManager* shop = app().findBehaviour<uiManager>();
    return shop && shop->spinnerShow;
}

void spinner::draw(bool video) {
    prizeRandNum = random().range(0, 99);
    prizeNum = prizeForDraw(prizeRandNum, video);
    ++drawId_;
}

void spinner::showing(float delay) {
    state_ = Draw::Showing;
    setText(prizeText, "Good luck!");
    // Copied into the callback, so a timer set for draw 1 that fires during draw 2 finds the ids
    // differ and does nothing.
    unsigned id = drawId_;
    callLater(delay, [this, id] { ButtonInteractable(id); });
}

void spinner::SpinPressed() {
    if (state_ == Draw::Showing || !wheelShown() || !shared().spinUnlock.unpaidSpin) return;
    draw(false);
    showing(kFreeDelay);
}

void spinner::SpinAdsPressed() {
    if (state_ == Draw::Showing) return;
    draw(true);
    // No timer starts yet; until the video pays, another press simply draws again.
    state_ = Draw::AwaitingVideo;
}

void spinner::videoSpinShown() {
    if (state_ == Draw::Showing) return;
    // A paid video spin always spins: if its draw was replaced (a free spin came between),
    // it draws now.
    if (state_ != Draw::AwaitingVideo) draw(true);
    showing(kVideoDelay);
}

void spinner::ButtonInteractable(unsigned drawId) {
    if (drawId != drawId_ || state_ != Draw::Showing) return;
    if (Button* b = collect()) b->interactable = true;
    setText(prizeText, prizeName(prizeNum));
    playSound(stopSound);
}

void spinner::CollectButtPressed() {
    if (state_ != Draw::Showing) return;
    pay();
    if (Button* b = collect()) b->interactable = false;
    if (GameObject* w = spinWheel.get()) {
        vec3 euler = glm::eulerAngles(w->transform().localRotation());
        w->transform().setLocalRotation(quat(vec3(euler.x, euler.y, 0)));
    }
}

void spinner::pay() {
    // Cleared before paying, so a second press or onDestroy finds nothing left to pay.
    state_ = Draw::None;
    if (prizeNum < 1 || prizeNum > 8) return;
    playSound(paidSound);
    const WheelPrize& p = kWheelPrizes[prizeNum - 1];
    // Handed to the bank to be stored with the prize; without an unpaid free spin it writes
    // nothing.
    auto spin = [this](PreferenceStore& store) { spinUnlock::storePaidSpin(app(), store); };
    if (p.coins)
        Bank::earn(app(), Currency::Coins, p.coins, flows::spinCoins, spin);
    else
        Bank::earn(app(), Currency::Gems, p.gems, flows::spinGems, spin);
}

// A prize on show when the shop closes (the player went back before collecting) is the
// player's: it is paid, with the spin that won it.
void spinner::onDestroy() {
    if (state_ == Draw::Showing) pay();
}

} // namespace hd
