/*
 * Sells a power-up once, with the price, the owned flag and the flow supplied by the subclass.
 * Both press handlers meet in buy(), which pays through the bank and then swaps the buttons for
 * the purchased text. The first frame makes the same swap when the flag is already 1.
 */
#include "shop/power_up_purchase.h"

namespace hd {

namespace {

const Color kCannotPay{1, 0, 0, 1};
const Color kCanPay{0, 1, 0, 1};

void tint(const Ref<GameObject>& button, bool canPay) {
    if (GameObject* o = button.get())
        if (ImageWidget* img = o->image()) img->color = canPay ? kCanPay : kCannotPay;
}

} // namespace

void PowerUpPurchase::fields(FieldBinder& f) {
    f("buyUsingCoin", buyUsingCoin);
    f("buyUsingGems", buyUsingGems);
    f("purchasedText", purchasedText);
    f("paidSound", paidSound);
}

void PowerUpPurchase::handlers(HandlerBinder& h) {
    h("CoinPurchase", [this] { CoinPurchase(); });
    h("GemPurchase", [this] { GemPurchase(); });
}

void PowerUpPurchase::onFirstFrame() {
    if (ownership() != 1) return;
    setActive(purchasedText, true);
    setActive(buyUsingCoin, false);
    setActive(buyUsingGems, false);
}

void PowerUpPurchase::onFrame() {
    const auto& u = shared().universalData;
    // Tinting leaves the button pressable: a press on a red one still reaches buy(), where a false
    // from spend ends it.
    tint(buyUsingCoin, u.coinCollected >= coinPrice());
    tint(buyUsingGems, u.gemsCollected >= gemPrice());
}

void PowerUpPurchase::CoinPurchase() {
    buy(Currency::Coins, coinPrice());
}

void PowerUpPurchase::GemPurchase() {
    buy(Currency::Gems, gemPrice());
}

void PowerUpPurchase::buy(Currency c, int price) {
    // Any flag but 0 refuses, so a press after the purchase pays nothing.
    if (ownership() != 0) return;
    // Saved with the payment: a power-up paid for is never lost to a quit before the next
    // save, nor had for nothing.
    if (!Bank::spend(app(), c, price, sink(c), [this](PreferenceStore&) { ownership() = 1; }))
        return;
    setActive(buyUsingCoin, false);
    setActive(buyUsingGems, false);
    setActive(purchasedText, true);
    playSound(paidSound);
}

} // namespace hd
