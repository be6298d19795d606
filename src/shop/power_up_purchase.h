#pragma once
// The two power-ups of the shop strip, the magnet and the coin multiplier: each bought once,
// with coins or with gems, and then owned for good (the level generator places it in every
// run). The buy buttons glow green while the bank can pay and red while it cannot.
#include "core/game_behaviour.h"
#include "services/bank.h"

namespace hd {

class PowerUpPurchase : public GameBehaviour {
public:
    Ref<GameObject> buyUsingCoin, buyUsingGems, purchasedText;
    Ref<GameObject> paidSound; // played when a buy goes through (may be absent)

    void fields(FieldBinder& f) override;
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void onFrame() override;
    void CoinPurchase();
    void GemPurchase();

protected:
    virtual int& ownership() const = 0;
    virtual int coinPrice() const = 0;
    virtual int gemPrice() const = 0;
    // The analytics name of a purchase paid in `c`.
    virtual const Flow& sink(Currency c) const = 0;

private:
    void buy(Currency c, int price);
};

class buyMagnetPU : public PowerUpPurchase {
protected:
    int& ownership() const override { return shared().buyMagnetPU.purchasedMagnet; }
    int coinPrice() const override { return 1000; }
    int gemPrice() const override { return 25; }
    const Flow& sink(Currency c) const override {
        return c == Currency::Coins ? flows::magnetCoins : flows::magnetGems;
    }
};

class buyCoinMulPU : public PowerUpPurchase {
protected:
    int& ownership() const override { return shared().buyCoinMulPU.purchasedCoinMul; }
    int coinPrice() const override { return 10000; }
    int gemPrice() const override { return 50; }
    const Flow& sink(Currency c) const override {
        return c == Currency::Coins ? flows::coinMulCoins : flows::coinMulGems;
    }
};

} // namespace hd
