#pragma once
// Every class-level shared field of the game, grouped by the behaviour that owns it, so
// code reads `shared.player.death` or `shared.universalData.coinCollected`. One object per
// app: two apps in one process never share a value. Every field starts at zero, false or
// empty, except universalData.buy (nine zeros).
#include "base/math.h"
#include "world/tag.h"

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace hd {

// Ball colour numbers as the colour controls write them, and the names the ball publishes.
namespace ballColor {
constexpr int White = 0, Blue = 1, Green = 2, Pink = 3, Yellow = 4;
} // namespace ballColor

inline constexpr const char* kBallColorNames[5] = {"white", "blue", "green", "pink", "yellow"};
// Brick colour numbers index this table: a brick's tag is its colour name.
inline constexpr const char* kBrickColorNames[4] = {"yellow", "green", "blue", "pink"};
inline const Tag kBrickColorTags[4] = {Tag("yellow"), Tag("green"), Tag("blue"), Tag("pink")};

// Interned once, so the per-frame contact and search code compares pointers, not text.
namespace tags {
inline const Tag Player{"Player"};
inline const Tag WallLeft{"v_left"};
inline const Tag WallRight{"v_right"};
inline const Tag SwingSaw{"swingSaw"};
inline const Tag SquareTrigger{"squareTrigger"};
inline const Tag SpaceShip{"spaceShip"};
inline const Tag FreezingMissile{"freezingMissile"};
inline const Tag Canvas{"Canvas"};
} // namespace tags

// The two things the bank holds.
enum class Currency { Coins, Gems };

// Banked coins or gems. Everyone reads them; only the bank (services/bank.h) changes them,
// so no change can miss its analytics event or its save.
class Banked {
public:
    operator int() const { return value_; }

private:
    friend class Bank;
    int value_ = 0;
};

namespace scenes {
inline constexpr const char* Home = "Home";
inline constexpr const char* EndlessMode = "endlessMode";
inline constexpr const char* Shop = "Shop";
inline constexpr const char* Skin = "Skin";
} // namespace scenes

// The colour name the ball wears, with a count of the times it changed: every colour brick
// asks before every step whether the ball wears its colour, and with the count it asks again
// only when the answer can have changed. Reads as the name it holds.
class ColourName {
public:
    ColourName& operator=(std::string_view name) {
        if (name != name_) {
            name_.assign(name);
            ++changes_;
        }
        return *this;
    }
    operator const std::string&() const { return name_; }
    operator std::string_view() const { return name_; }
    const std::string& str() const { return name_; }
    bool operator==(std::string_view other) const { return name_ == other; }
    // Goes up with every change of the name, never with a write of the same one.
    uint32_t changes() const { return changes_; }
    friend std::ostream& operator<<(std::ostream& out, const ColourName& c) {
        return out << c.name_;
    }

private:
    std::string name_;
    uint32_t changes_ = 0;
};

struct SharedState {
    // ---- descent core ----
    struct {
        int colorNumber = 0;
    } touchColorSwitch;
    struct {
        ColourName currentColor;
        bool ballStairCollision = false;
        int blocksCrossed = 0;
        bool death = false;
        vec2 locPlayer{0, 0};
    } player;
    struct {
        int boxesNumber = 0;
    } InstantiateBox;
    struct {
        int scoreObtained = 0;
        int blockCrossed = 0;
        int goldCoinCollected = 0;
        int silverCoinCollected = 0;
        int bronzeCoinCollected = 0;
        int totalCoinCollected = 0;
        int newGemsCollected = 0;
    } scoreManager;

    // ---- run flow ----
    struct {
        bool gameIsRestarted = false;
        bool gameOver = false;
        bool gameIsPaused = false;
        int coinScore = 0;
        int scoreEarned = 0;
    } switchPauseMenu;

    // ---- hazards, pickups and power-ups ----
    struct {
        bool playerDeath = false;
    } blade;
    struct {
        int goldCoinCounting = 0;
        int silverCoinCounting = 0;
        int bronzeCoinCounting = 0;
    } coinCollision;
    struct {
        int newGemsCollected = 0;
    } gemCollision;
    struct {
        bool magnetPowerOn = false;
        int soundHelper = 0;
    } powerUpMagnet;
    struct {
        bool magnetPowerOn = false;
    } magnetPower;
    struct {
        bool coinMultiplier = false;
        int soundHelper = 0;
    } doubleCoinPower;
    struct {
        bool alreadyPlayedMagnet = false;
        bool alreadyPlayedCoin = false;
    } powerUpSsc;

    // ---- shop, home and rewards ----
    struct {
        int purchasedMagnet = 0;
    } buyMagnetPU;
    struct {
        int purchasedCoinMul = 0;
    } buyCoinMulPU;
    struct {
        int shopNumber = 0;
        // A video spin that paid after its shop had closed: the next shop shows its wheel.
        bool videoSpinOwed = false;
    } uiManager;
    struct {
        int noOfRewards = 0;
        bool visibility = false;
        bool sceneStat = false;
    } chestCoin;
    struct {
        int noOfRewards = 0;
        bool visibilitySpin = false;
        bool sceneStatSpin = false;
        // The moment of a free spin taken whose prize the wheel has not paid yet. It is
        // stored with the prize, never before.
        std::optional<uint64_t> unpaidSpin;
        int unpaidSpinTaken = 1; // the counter as that taking raised it, stored with it
    } spinUnlock;
    struct {
        bool coinAddPress = false;
        bool gemAddPress = false;
    } addCoinAd;
    struct {
        bool watchedAd = false;
    } adMobSS;
    struct {
        int serviceOptIn = 0;
    } displayData;
    struct {
        int iconNo = 0;
    } GameLinkrand;

    // ---- persistent hub ----
    struct {
        Banked coinCollected;
        int scoreHighest = 0;
        int newCoinsAdded = 0;
        int newGemsCollected = 0;
        Banked gemsCollected;
        bool resetPressed = false;
        int audioOff = 0;
        int musicOff = 0;
        int restartPressedNo = 0;
        int playPressedNo = 0;
        int collectButtPressed = 0;
        int skinPlayerNo = 0;
        std::array<int, 9> buy{};
        bool internetOff = false;
        bool x2AdWatched = false;
        int playFirst = 0;
        int touchHelperOn = 0;
        int colourSymbolsOn = 0; // 1: every colour carries its own symbol, for colour-blind players
        int GDPRon = 0;
        int GDPRPanelnumber = 0;
        int reqGDPR = 0;
        int swipeTutNo = 0;
        int noTimePlayed = 0;
    } universalData;
};

} // namespace hd
