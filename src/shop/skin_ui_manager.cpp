#include "shop/skin_ui_manager.h"

#include "services/saved_data.h"

#include <algorithm>
#include <string>

namespace hd {

namespace {

constexpr const char* kUseSkin[skinUIManager::kSkins] = {"UseSkin0", "UseSkin1", "UseSkin2",
                                                         "UseSkin3", "UseSkin4", "UseSkin5",
                                                         "UseSkin6", "UseSkin7", "UseSkin8"};

// The scene's arrays may be shorter than the nine skins: what is not there reads as absent.
template <class T> const T* entry(const std::vector<T>& v, int n) {
    return n >= 0 && n < static_cast<int>(v.size()) ? &v[n] : nullptr;
}
GameObject* objectAt(const std::vector<Ref<GameObject>>& v, int n) {
    const Ref<GameObject>* r = entry(v, n);
    return r ? r->get() : nullptr;
}
void setActiveAt(const std::vector<Ref<GameObject>>& v, int n, bool on) {
    if (GameObject* o = objectAt(v, n)) o->setActive(on);
}
ImageWidget* imageAt(const std::vector<Ref<GameObject>>& v, int n) {
    GameObject* o = objectAt(v, n);
    return o ? o->image() : nullptr;
}
// How many entries of an array stand for skins.
int skinsIn(size_t length) {
    return static_cast<int>(std::min<size_t>(length, skinUIManager::kSkins));
}

} // namespace

void skinUIManager::fields(FieldBinder& f) {
    f("skin", skin);
    f("ball", ball);
    f("questionMark", questionMark);
    f("coinObj", coinObj);
    f("gemObj", gemObj);
    f("useButtObj", useButtObj);
    f("purchasedSkin", purchasedSkin);
    f("coinAvailText", coinAvailText);
    f("gemsAvailText", gemsAvailText);
    f("useButtLabel", useButtLabel);
    f("skinName", skinName);
    f("lockBadge", lockBadge);
}

void skinUIManager::handlers(HandlerBinder& h) {
    for (int n = 0; n < kSkins; ++n)
        h(kUseSkin[n], [this, n] { UseSkin(n); });
    h("SwitchToHome", [this] { SwitchToHome(); });
}

void skinUIManager::onFirstFrame() {
    auto& u = shared().universalData;
    const PreferenceStore& p = app().services().prefs();
    u.buy[0] = 1;
    u.skinPlayerNo = readSaved(p, *savedKey("SkinNumber"));
    for (int n = 1; n < skinsIn(skin.size()); ++n)
        u.buy[n] = readSaved(p, *skinKey(n));
    for (int n = 0; n < kSkins; ++n) {
        GameObject* c = objectAt(coinObj, n);
        GameObject* g = objectAt(gemObj, n);
        coin[n] = c ? c->button() : nullptr;
        gem[n] = g ? g->button() : nullptr;
    }
    if (u.skinPlayerNo >= 0 && u.skinPlayerNo < kSkins) tintWearButton(u.skinPlayerNo, true);
    for (int n = 0; n < skinsIn(skin.size()); ++n)
        showSlot(n);
    for (int n = 0; n < kSkins; ++n)
        if (coin[n]) coin[n]->onClick.push_back([this, n] { BuyCoinSkin(n); });
    for (int n = 0; n < kSkins; ++n)
        if (gem[n]) gem[n]->onClick.push_back([this, n] { BuyGemSkin(n); });
}

void skinUIManager::onFrame() {
    // The phone's back key leads home, as the back button does.
    if (input().escapePressed()) SwitchToHome();
    const auto& u = shared().universalData;
    setText(coinAvailText, std::to_string(u.coinCollected));
    setText(gemsAvailText, std::to_string(u.gemsCollected));
    for (int n = 0; n < kSkins; ++n) {
        // Through the objects, which are still there whenever their buttons are.
        if (coin[n] && objectAt(coinObj, n)) coin[n]->interactable = u.coinCollected >= kCoinPrice;
        if (gem[n] && objectAt(gemObj, n)) gem[n]->interactable = u.gemsCollected >= kGemPrice;
    }
}

// Owned: the ball and its wear button; locked: the question mark and the two buy buttons; any
// other value leaves the slot as the scene has it.
void skinUIManager::showSlot(int n) {
    int owned = shared().universalData.buy[n];
    if (owned == 1) {
        showOwned(n);
    } else if (owned == 0) {
        if (ImageWidget* img = imageAt(skin, n))
            img->picture = entry(ball, n) ? ball[n] : questionMark;
        setActiveAt(lockBadge, n, true);
        setActiveAt(coinObj, n, true);
        setActiveAt(gemObj, n, true);
        setActiveAt(useButtObj, n, false);
    }
}

void skinUIManager::showOwned(int n) {
    ImageWidget* img = imageAt(skin, n);
    if (img && entry(ball, n)) img->picture = ball[n];
    setActiveAt(lockBadge, n, false);
    setActiveAt(coinObj, n, false);
    setActiveAt(gemObj, n, false);
    setActiveAt(useButtObj, n, true);
}

void skinUIManager::tintWearButton(int n, bool worn) {
    if (ImageWidget* img = imageAt(useButtObj, n))
        img->color = worn ? Color::yellow() : Color::white();
    if (const Ref<GameObject>* label = entry(useButtLabel, n))
        setText(*label, worn ? "Worn" : "Wear");
}

// "Stripes Purchased!": the name the skin's card shows, or its number where the scene names
// none.
std::string skinUIManager::purchaseNotice(int n) const {
    std::string name;
    if (GameObject* o = objectAt(skinName, n); o && o->text()) name = o->text()->text;
    if (name.empty()) name = "Skin" + std::to_string(n);
    return name + " Purchased!";
}

void skinUIManager::UseSkin(int n) {
    for (int i = 0; i < static_cast<int>(useButtObj.size()); ++i)
        tintWearButton(i, false);
    shared().universalData.skinPlayerNo = n;
    tintWearButton(n, true);
    app().services().prefs().setInt("SkinNumber", n);
}

void skinUIManager::BuyCoinSkin(int n) {
    buySkin(n, Currency::Coins, kCoinPrice, flows::skinCoins);
}

void skinUIManager::BuyGemSkin(int n) {
    buySkin(n, Currency::Gems, kGemPrice, flows::skinGems);
}

void skinUIManager::buySkin(int n, Currency c, int price, const Flow& sink) {
    auto& u = shared().universalData;
    if (n < 0 || n >= kSkins || u.buy[n] == 1) return;
    // What was paid, the skin and the wearing of it land with the bank: a kill half-way can
    // neither take the payment without the skin nor give the skin for nothing.
    bool paid = Bank::spend(app(), c, price, sink, [&](PreferenceStore& p) {
        u.buy[n] = 1;
        UseSkin(n);
        if (const SavedKey* owned = skinKey(n)) p.setInt(owned->key, 1);
    });
    if (!paid) return;
    setText(purchasedSkin, purchaseNotice(n));
    showOwned(n);
}

void skinUIManager::SwitchToHome() {
    app().loadScene(scenes::Home);
}

} // namespace hd
