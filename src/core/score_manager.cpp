#include "core/score_manager.h"

#include <string>

namespace hd {

namespace {

void show(const Ref<GameObject>& widget, const std::string& text) {
    if (GameObject* o = widget.get())
        if (TextWidget* t = o->text()) t->text = text;
}

} // namespace

void scoreManager::onCreate() {
    // The gem copy is left alone: it follows the gem counter, which a restart clears.
    if (!shared().switchPauseMenu.gameIsRestarted) return;
    auto& s = shared().scoreManager;
    s.goldCoinCollected = 0;
    s.totalCoinCollected = 0;
    s.scoreObtained = 0;
    s.blockCrossed = 0;
    s.silverCoinCollected = 0;
    s.bronzeCoinCollected = 0;
}

void scoreManager::onFrame() {
    auto& s = shared().scoreManager;
    const auto& coins = shared().coinCollision;
    s.blockCrossed = shared().player.blocksCrossed;
    s.goldCoinCollected = coins.goldCoinCounting;
    s.silverCoinCollected = coins.silverCoinCounting;
    s.bronzeCoinCollected = coins.bronzeCoinCounting;
    // Only gold counts towards the total.
    s.totalCoinCollected = s.goldCoinCollected;
    s.newGemsCollected = shared().gemCollision.newGemsCollected;
    show(coinCount, std::to_string(s.totalCoinCollected));
    s.scoreObtained = s.blockCrossed;
    show(gemCount, std::to_string(s.newGemsCollected));
    show(scoreBoard, std::to_string(s.scoreObtained) + " m");
}

} // namespace hd
