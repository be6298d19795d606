#include "services/saved_data.h"

#include "base/log.h"
#include "services/bank.h"
#include "world/app.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace hd {

namespace {

template <int N> int& ownsSkin(SharedState& s) {
    return s.universalData.buy[N];
}

using Field = int& (*)(SharedState&);

constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();

// The kinds of key, each with its rules.
SavedKey banked(const char* key, Currency c) {
    SavedKey k{key, false, 0, nullptr, c, true, Writer::Batch, OnReset::Zero};
    k.outOfRange = OutOfRange::Clamp;
    k.hi = kBankMax;
    return k;
}
SavedKey counter(const char* key, int fallback, Field f, OnReset reset = OnReset::Keep,
                 Writer w = Writer::Batch, bool loadData = true) {
    return {key, false, fallback, f, {}, loadData, w, reset, OutOfRange::Clamp, 0, kCounterMax};
}
// A switch or flag: the game gives a meaning to any value it holds (a switch at neither 0
// nor 1 stays as it is), so none is out of range.
SavedKey flag(const char* key, int fallback, Field f, OnReset reset, Writer w = Writer::Batch) {
    return {key, false, fallback, f, {}, true, w, reset, OutOfRange::Keep, kIntMin, kIntMax};
}
// The skin worn indexes the ball's nine pictures: a value outside them is refused.
SavedKey skinWorn(const char* key, Field f) {
    SavedKey k = flag(key, 0, f, OnReset::Keep, Writer::Own);
    k.outOfRange = OutOfRange::Refuse;
    k.lo = 0;
    k.hi = 8;
    return k;
}
SavedKey moment(const char* key) {
    return {key, true, 0, nullptr, {}, false, Writer::Own, OnReset::Keep};
}

#define FIELD(path) [](SharedState& s) -> int& { return s.path; }

constexpr OnReset Keep = OnReset::Keep, Zero = OnReset::Zero;
constexpr Writer Own = Writer::Own;

// LoadData reads the keys in this order and SaveData writes the batch in it. The stored
// names and values are the players' saved files: never change them.
const std::array<SavedKey, 32> kKeys{{
    banked("CoinKey", Currency::Coins),
    counter("ScoreKey", 0, FIELD(universalData.scoreHighest), Zero),
    banked("GemKey", Currency::Gems),
    flag("MagnetPU", 0, FIELD(buyMagnetPU.purchasedMagnet), Zero),
    flag("CoinMulPU", 0, FIELD(buyCoinMulPU.purchasedCoinMul), Zero),
    flag("AudioStat", 0, FIELD(universalData.audioOff), Zero),
    flag("MusicStat", 0, FIELD(universalData.musicOff), Zero),
    flag("OptInShown", 0, FIELD(displayData.serviceOptIn), Keep),
    skinWorn("SkinNumber", FIELD(universalData.skinPlayerNo)),
    counter("CollectButtPress", 1, FIELD(universalData.collectButtPressed)),
    counter("PlayPress", 1, FIELD(universalData.playPressedNo)),
    counter("RestartPress", 1, FIELD(universalData.restartPressedNo)),
    flag("PlayFirst", 0, FIELD(universalData.playFirst), Zero),
    flag("TouchHelperOn", 1, FIELD(universalData.touchHelperOn), Zero),
    flag("GDPRon", 0, FIELD(universalData.GDPRon), Keep),
    flag("swipeTut", 0, FIELD(universalData.swipeTutNo), Keep),
    flag("GDPRPanel", 0, FIELD(universalData.GDPRPanelnumber), Keep, Own),
    // The settings show the consent section unless the store says otherwise: a player who
    // accepted must be able to withdraw.
    flag("ReqGDPR", 1, FIELD(universalData.reqGDPR), Keep),
    counter("TimePlayed", 0, FIELD(universalData.noTimePlayed)),
    // The colour-blind symbols stay through a reset: a player who needs them to tell the
    // colours apart should not lose them with the progress.
    flag("ColourSymbols", 0, FIELD(universalData.colourSymbolsOn), Keep),
    // The owned skins too, so the game knows them before the skin shop first opens.
    flag("Buy1", 0, ownsSkin<1>, Keep, Own),
    flag("Buy2", 0, ownsSkin<2>, Keep, Own),
    flag("Buy3", 0, ownsSkin<3>, Keep, Own),
    flag("Buy4", 0, ownsSkin<4>, Keep, Own),
    flag("Buy5", 0, ownsSkin<5>, Keep, Own),
    flag("Buy6", 0, ownsSkin<6>, Keep, Own),
    flag("Buy7", 0, ownsSkin<7>, Keep, Own),
    flag("Buy8", 0, ownsSkin<8>, Keep, Own),
    // The chest's and the spin's, read on their behaviour's first frame.
    moment("LastChestOpen"),
    counter("GiftTaken", 1, FIELD(chestCoin.noOfRewards), Keep, Own, false),
    moment("LastSpinUsed"),
    counter("SpinTaken", 1, FIELD(spinUnlock.noOfRewards), Keep, Own, false),
}};

#undef FIELD

int held(SharedState& s, const SavedKey& row) {
    return row.banked ? Bank::balance(s, *row.banked) : row.field(s);
}

} // namespace

std::span<const SavedKey> savedKeys() {
    return kKeys;
}

const SavedKey* savedKey(std::string_view key) {
    for (const SavedKey& row : kKeys)
        if (key == row.key) return &row;
    return nullptr;
}

const SavedKey* skinKey(int n) {
    if (n < 1 || n > 8) return nullptr;
    return &kKeys[savedKey("Buy1") - kKeys.data() + n - 1];
}

int readSaved(const PreferenceStore& p, const SavedKey& row) {
    int v = p.getInt(row.key, row.fallback);
    if (row.outOfRange == OutOfRange::Keep || (v >= row.lo && v <= row.hi)) return v;
    int used = row.outOfRange == OutOfRange::Refuse ? row.fallback : std::clamp(v, row.lo, row.hi);
    log::write("saved data: " + std::string(row.key) + " holds " + std::to_string(v) +
               ", outside " + std::to_string(row.lo) + ".." + std::to_string(row.hi) +
               "; read as " + std::to_string(used));
    return used;
}

void LoadData(App& app) {
    SharedState& s = app.context<SharedState>();
    PreferenceStore& p = app.services().prefs();
    for (const SavedKey& row : kKeys) {
        if (!row.loadData) continue;
        int v = readSaved(p, row);
        if (row.banked)
            Bank::restore(app, *row.banked, v);
        else
            row.field(s) = v;
    }
    s.universalData.buy[0] = 1;
    app.context<SavedDataState>().loaded = true;
}

bool SaveData(App& app) {
    SharedState& s = app.context<SharedState>();
    PreferenceStore& p = app.services().prefs();
    return p.transaction([&] {
        for (const SavedKey& row : kKeys)
            if (row.writer == Writer::Batch) p.setInt(row.key, held(s, row));
    });
}

void DeleteData(App& app) {
    SharedState& s = app.context<SharedState>();
    PreferenceStore& p = app.services().prefs();
    // One transaction: a reset that is cut short leaves the old progress, never half of it.
    p.transaction([&] {
        s.scoreManager.scoreObtained = 0;
        for (const SavedKey& row : kKeys) {
            if (row.reset != OnReset::Zero) continue;
            if (row.banked) {
                // Emptied through the bank, so the analytics hear where the coins went.
                Currency c = *row.banked;
                if (int all = Bank::balance(s, c))
                    Bank::spend(app, c, all,
                                c == Currency::Coins ? flows::resetCoins : flows::resetGems);
            } else {
                row.field(s) = 0;
            }
            p.setInt(row.key, 0);
        }
    });
    s.universalData.resetPressed = true;
}

bool saveWith(App& app, const std::function<void(PreferenceStore&)>& extra) {
    PreferenceStore& p = app.services().prefs();
    // The save inside joins this transaction: its commit is the one that counts.
    return p.transaction([&] {
        extra(p);
        SaveData(app);
    });
}

void saveIfLoaded(App& app) {
    if (app.context<SavedDataState>().loaded) SaveData(app);
}

} // namespace hd
