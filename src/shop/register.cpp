/*
 * Ties each shop behaviour class to the string it is registered under, in one call on the registry
 * passed in.
 */
#include "shop/register.h"

#include "shop/paid_notice.h"
#include "shop/pointer_wheel.h"
#include "shop/power_up_purchase.h"
#include "shop/skin_ui_manager.h"
#include "shop/spinner.h"
#include "shop/strip_dots.h"
#include "shop/timed_reward.h"
#include "shop/ui_manager.h"
#include "shop/video_offers.h"

namespace hd {

void registerShopBehaviours(BehaviourRegistry& r) {
    r.add<uiManager>("uiManager");
    // The concrete classes are registered, since their shared base PowerUpPurchase has pure
    // virtual methods and cannot be created.
    r.add<buyMagnetPU>("buyMagnetPU");
    r.add<buyCoinMulPU>("buyCoinMulPU");
    r.add<chestCoin>("chestCoin");
    r.add<spinUnlock>("spinUnlock");
    r.add<spinner>("spinner");
    r.add<addCoinAd>("addCoinAd");
    r.add<adMobSS>("adMobSS");
    r.add<stripDots>("stripDots");
    r.add<pointerWheel>("pointerWheel");
    r.add<paidNotice>("paidNotice");
    r.add<skinUIManager>("skinUIManager");
}

} // namespace hd
