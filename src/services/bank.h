#pragma once
// The bank: the one way banked coins and gems change. Every change sends its analytics
// resource event and is saved, with whatever it pays for, in one transaction of the store;
// so the events of a player's whole history add up to what the store holds.
#include "core/shared_state.h"

#include <functional>

namespace hd {

class App;
class PreferenceStore;

// The most coins, and the most gems, a bank holds: far above what years of play earn, and
// far enough below the largest stored integer that no sum of a bank and a prize overflows.
inline constexpr int kBankMax = 1'000'000'000;

// Where coins or gems come from or go to, as the analytics events name it.
struct Flow {
    const char* currency;
    const char* itemType;
    const char* itemId;
};

// Every flow of the game. The README's analytics section lists them.
namespace flows {
// Sources.
inline constexpr Flow collectCoins{"Coins", "NormalCoin", "collCoins"};
inline constexpr Flow collectGems{"Gems", "NormalGem", "collGems"};
inline constexpr Flow doubledCoins{"CoinsTwoX", "NormalCoin", "collCoinsTwoX"};
inline constexpr Flow doubledGems{"Gems", "NormalGem", "collGems"};
// A double collect whose video could not be shown, or was closed early, still banks the run once.
inline constexpr Flow plainCoins{"CoinsTwoXFailed", "NormalCoin", "collCoinsTwoXFailed"};
inline constexpr Flow plainGems{"GemsTwoXFailed", "NormalGem", "collGemsTwoXFailed"};
inline constexpr Flow chestCoins{"chestCoins", "NormalCoin", "collCoinsChest"};
inline constexpr Flow spinCoins{"spinCoins", "NormalCoin", "collCoinsSpin"};
inline constexpr Flow spinGems{"spinGems", "NormalGem", "collGemsSpin"};
inline constexpr Flow videoCoins{"rewCoins", "NormalCoin", "collCoinsRew"};
inline constexpr Flow videoGems{"rewGems", "NormalGem", "collGemsRew"};
// Sinks.
inline constexpr Flow skinCoins{"Coins", "NormalCoin", "collCoins"};
inline constexpr Flow skinGems{"Gems", "NormalGem", "collGems"};
inline constexpr Flow magnetCoins{"magnetCoins", "NormalCoin", "buyMagnetPU"};
inline constexpr Flow magnetGems{"magnetGems", "NormalGem", "buyMagnetPU"};
inline constexpr Flow coinMulCoins{"coinMulCoins", "NormalCoin", "buyCoinMulPU"};
inline constexpr Flow coinMulGems{"coinMulGems", "NormalGem", "buyCoinMulPU"};
// The player's reset of progress empties the bank.
inline constexpr Flow resetCoins{"resetCoins", "NormalCoin", "resetCoins"};
inline constexpr Flow resetGems{"resetGems", "NormalGem", "resetGems"};
} // namespace flows

class Bank {
public:
    // What a change pays for: memory it changes and keys it stores, run after the bank has
    // changed and before the save, inside the same transaction.
    using PaidFor = std::function<void(PreferenceStore&)>;

    // Adds `amount` (at most up to kBankMax; a negative amount adds nothing), sends a source
    // event of what was added, runs `with` and saves. Answers what was added.
    static int earn(App& app, Currency c, int amount, const Flow& source, const PaidFor& with = {});
    // Takes `amount` if the bank holds that much: sends a sink event, runs `with` and saves.
    // False, and nothing happens, if it does not (or the amount is negative).
    static bool spend(App& app, Currency c, int amount, const Flow& sink, const PaidFor& with = {});
    static int balance(const SharedState& s, Currency c);

private:
    // Loading puts the stored amount back (held to 0..kBankMax); nothing else may.
    friend void LoadData(App& app);
    static void restore(App& app, Currency c, int stored);
    static Banked& held(App& app, Currency c);
    static void record(App& app, bool earned, int amount, const Flow& flow, const PaidFor& with);
};

} // namespace hd
