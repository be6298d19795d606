#pragma once
// The game-services platform's two screens, as the local platform has the home scene draw
// them: the leaderboard of the player's best depths and the six depth achievements. The
// platform says when a screen is asked for; this fills it from the platform's records and
// shows it until its close button or the back key.
#include "core/game_behaviour.h"

#include <vector>

namespace hd {

class servicesScreens : public GameBehaviour {
public:
    Ref<GameObject> leaderboardPanel, achievementsPanel;
    // One of each per row, best first; the rows past the entries are hidden.
    std::vector<Ref<GameObject>> leaderRows, leaderRanks, leaderDepths, leaderDates;
    std::vector<Ref<GameObject>> leaderHeader; // shown with entries
    std::vector<Ref<GameObject>> leaderEmpty;  // shown without
    // One of each per achievement, in the order of their depths.
    std::vector<Ref<GameObject>> achievementIcons, achievementNames, achievementStatus,
        achievementLocks;

    void fields(FieldBinder& f) override;
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void onFrame() override;

    void CloseLeaderboard();
    void CloseAchievements();
    // The back key closes an open screen, and then does nothing else: true if it did.
    bool closeOnBack();

private:
    void fillLeaderboard(const LocalGameServices& gs);
    void fillAchievements(const LocalGameServices& gs);
    std::vector<Color> iconColors_, nameColors_; // as the scene has them: the unlocked look
};

} // namespace hd
