#pragma once
// The skin shop: nine balls to buy once, for 500 coins or 10 gems, and wear. The worn skin is
// universalData.skinPlayerNo, which the ball reads on its first frame; ownership is
// universalData.buy with the keys "Buy1".."Buy8", the worn skin "SkinNumber".
#include "core/game_behaviour.h"
#include "services/bank.h"

#include <array>
#include <string>
#include <vector>

namespace hd {

class skinUIManager : public GameBehaviour {
public:
    static constexpr int kSkins = 9;
    static constexpr int kCoinPrice = 500;
    static constexpr int kGemPrice = 10;

    std::vector<Ref<GameObject>> skin; // image widgets: each skin's slot
    std::vector<PictureRef> ball;
    PictureRef questionMark;
    std::vector<Ref<GameObject>> coinObj;
    std::array<Button*, kSkins> coin{}; // the buttons of coinObj, taken on the first frame
    std::vector<Ref<GameObject>> gemObj;
    std::array<Button*, kSkins> gem{};
    std::vector<Ref<GameObject>> useButtObj;
    Ref<GameObject> purchasedSkin, coinAvailText, gemsAvailText; // text widgets
    // The wear buttons' labels, which say whether the skin is worn (set in the scene; may be
    // absent or shorter than the buttons).
    std::vector<Ref<GameObject>> useButtLabel;
    // Text widgets naming each skin (the cards' titles): a purchase notice says the name.
    std::vector<Ref<GameObject>> skinName;
    // Each slot's padlock: a locked skin shows its own ball under it, so the player sees what
    // a purchase buys; the question mark stands in only where a slot has no ball picture.
    std::vector<Ref<GameObject>> lockBadge;

    void fields(FieldBinder& f) override;
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void onFrame() override;

    void UseSkin(int n);
    void SwitchToHome();

private:
    void BuyCoinSkin(int n);
    void BuyGemSkin(int n);
    // A purchase goes through only for a skin not yet owned that the bank can pay for, so
    // presses that land in the same frame, before the buttons grey out, never pay twice or
    // overdraw.
    void buySkin(int n, Currency c, int price, const Flow& sink);
    void showSlot(int n);
    void showOwned(int n);
    void tintWearButton(int n, bool worn);
    std::string purchaseNotice(int n) const;
};

} // namespace hd
