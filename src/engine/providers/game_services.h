#pragma once
// The game-services platform for one local player: a leaderboard of the player's best scores
// and achievements with the moment each was unlocked, kept in DIR/services.db, and the two
// screens the platform opens, which the game's home scene draws when asked.
//
// A file of its own rather than tables in prefs.db: the preference store takes a file with any
// table but its own for someone else's and moves it aside, and keeping the two apart means a
// damaged record of scores never costs the player's coins, nor the other way round.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace hd {

// Leaderboard and achievements, reported and forgotten.
class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void activate() {}
    virtual void signIn() {}
    virtual void reportScore(const std::string& /*leaderboard*/, int64_t /*score*/) {}
    virtual void reportProgress(const std::string& /*achievement*/, double /*percent*/) {}
    virtual void showLeaderboard() {}
    virtual void showAchievements() {}
};

class LocalGameServices : public GameServices {
public:
    struct Config {
        std::vector<std::string> leaderboards; // the ids it takes scores for
        std::vector<std::string> achievements; // the ids it knows, in the game's order
        std::function<uint64_t()> clock;       // wall-clock ticks (Device::nowTicks)
    };
    struct Entry {
        int64_t score;
        uint64_t reached; // the moment this score was first reported
    };
    struct Achievement {
        double percent = 0;
        uint64_t unlocked = 0; // the moment 100 was first reported; 0 while locked
    };
    enum class Screen { None, Leaderboard, Achievements };

    static constexpr size_t kTopEntries = 10;

    // In memory only: tests, headless runs, and the fallback when nothing can be written.
    explicit LocalGameServices(Config config);
    ~LocalGameServices() override;
    // The records in DIR/services.db (created if missing). Never fails: see warning().
    static std::unique_ptr<LocalGameServices> open(const std::string& dir, Config config);

    void activate() override { activated_ = true; }
    void signIn() override { signedIn_ = activated_; }
    void reportScore(const std::string& leaderboard, int64_t score) override;
    void reportProgress(const std::string& achievement, double percent) override;
    void showLeaderboard() override { screen_ = Screen::Leaderboard; }
    void showAchievements() override { screen_ = Screen::Achievements; }

    bool activated() const { return activated_; }
    bool signedIn() const { return signedIn_; }
    // Best first; at most kTopEntries.
    std::vector<Entry> topScores(const std::string& leaderboard) const;
    Achievement achievement(const std::string& id) const;
    // The unlocked ids, in the order the game gave them.
    std::vector<std::string> unlocked() const;
    // The screen asked for since the last call, once.
    Screen takeScreenRequest();

    // Empty unless opening had to fall back (moved aside, or memory only).
    const std::string& warning() const { return warning_; }
    const std::string& path() const { return path_; } // empty in memory

private:
    struct Impl;
    bool known(const std::vector<std::string>& ids, const std::string& id) const;
    uint64_t now() const;
    Config config_;
    std::unique_ptr<Impl> impl_;
    std::map<std::string, std::vector<Entry>> scores_;
    std::map<std::string, Achievement> achievements_;
    bool activated_ = false, signedIn_ = false;
    Screen screen_ = Screen::None;
    std::string warning_, path_;
};

} // namespace hd
