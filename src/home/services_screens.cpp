/*
 * Fills and shows the leaderboard and achievements panels when the local game services ask for
 * one. The first frame hides both and records the scene's colours; each later frame takes the
 * pending request, fills that panel from the services' records, then swaps it in for the other.
 * Closing just hides a panel, and the next request fills it afresh. The home screen's back key
 * goes through closeOnBack before its own panels get it.
 */
#include "home/services_screens.h"

#include "providers/device.h"
#include "services/settings.h"

#include <string>

namespace hd {

namespace {

// A locked achievement: its medal and name in the dark, so the unlocked ones stand out.
constexpr float kLockedShade = 0.32f;
const Color kStatusUnlocked{1.0f, 0.85f, 0.29f, 1};
const Color kStatusLocked{0.67f, 0.7f, 0.84f, 1};

// Null both for an index past the list and for an empty reference, so a scene may supply fewer
// widgets than there are entries.
GameObject* at(const std::vector<Ref<GameObject>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

void setTextAt(const std::vector<Ref<GameObject>>& list, size_t i, const std::string& text) {
    if (i < list.size()) setText(list[i], text);
}

// Alpha is kept, so a locked medal gets darker but no more transparent: a red of 1.0 becomes 0.32.
Color shaded(Color c) {
    return {c.r * kLockedShade, c.g * kLockedShade, c.b * kLockedShade, c.a};
}

bool isOpen(const Ref<GameObject>& panel) {
    GameObject* p = panel.get();
    return p && p->activeSelf();
}

} // namespace

void servicesScreens::fields(FieldBinder& f) {
    f("leaderboardPanel", leaderboardPanel);
    f("achievementsPanel", achievementsPanel);
    f("leaderRows", leaderRows);
    f("leaderRanks", leaderRanks);
    f("leaderDepths", leaderDepths);
    f("leaderDates", leaderDates);
    f("leaderHeader", leaderHeader);
    f("leaderEmpty", leaderEmpty);
    f("achievementIcons", achievementIcons);
    f("achievementNames", achievementNames);
    f("achievementStatus", achievementStatus);
    f("achievementLocks", achievementLocks);
}

void servicesScreens::handlers(HandlerBinder& h) {
    h("CloseLeaderboard", [this] { CloseLeaderboard(); });
    h("CloseAchievements", [this] { CloseAchievements(); });
}

void servicesScreens::onFirstFrame() {
    setActive(leaderboardPanel, false);
    setActive(achievementsPanel, false);
    for (const Ref<GameObject>& icon : achievementIcons) {
        GameObject* o = icon.get();
        // One colour is pushed even where the widget is missing, so that index i here still means
        // icon i.
        iconColors_.push_back(o && o->image() ? o->image()->color : Color::white());
    }
    for (const Ref<GameObject>& name : achievementNames) {
        GameObject* o = name.get();
        nameColors_.push_back(o && o->text() ? o->text()->color : Color::white());
    }
}

void servicesScreens::onFrame() {
    // Without local services there is nothing to draw, and both panels stay as they are.
    LocalGameServices* gs = app().services().localGameServices();
    if (!gs) return;
    // One screen at a time, as the platform's own would cover the other.
    switch (gs->takeScreenRequest()) {
    case LocalGameServices::Screen::Leaderboard:
        // Filled before it is shown, so the panel does not appear with the rows of its last
        // opening.
        fillLeaderboard(*gs);
        setActive(achievementsPanel, false);
        setActive(leaderboardPanel, true);
        break;
    case LocalGameServices::Screen::Achievements:
        fillAchievements(*gs);
        setActive(leaderboardPanel, false);
        setActive(achievementsPanel, true);
        break;
    case LocalGameServices::Screen::None:
        break;
    }
}

void servicesScreens::fillLeaderboard(const LocalGameServices& gs) {
    std::vector<LocalGameServices::Entry> top = gs.topScores(settings(app()).leaderboardId);
    // The scene's rows set the limit: with 10 rows and 3 entries, rows 0 to 2 are filled and 3 to
    // 9 hidden; entries beyond the last row are not shown.
    for (size_t i = 0; i < leaderRows.size(); ++i) {
        setActive(leaderRows[i], i < top.size());
        if (i >= top.size()) continue;
        setTextAt(leaderRanks, i, std::to_string(i + 1));
        setTextAt(leaderDepths, i, std::to_string(top[i].score) + " m");
        setTextAt(leaderDates, i, shortDate(top[i].reached));
    }
    for (const Ref<GameObject>& o : leaderHeader)
        setActive(o, !top.empty());
    for (const Ref<GameObject>& o : leaderEmpty)
        setActive(o, top.empty());
}

void servicesScreens::fillAchievements(const LocalGameServices& gs) {
    const GameSettings& s = settings(app());
    for (size_t i = 0; i < kAchievementDepths.size(); ++i) {
        // Ids and depths are paired by index, so the settings need an id for every depth, in the
        // same order.
        LocalGameServices::Achievement a = gs.achievement(s.achievementIds[i]);
        // One value serves as both flag and date: zero means locked, anything else is the moment
        // shown by shortDate.
        bool unlocked = a.unlocked != 0;
        if (GameObject* o = at(achievementIcons, i); o && o->image() && i < iconColors_.size())
            o->image()->color = unlocked ? iconColors_[i] : shaded(iconColors_[i]);
        if (GameObject* o = at(achievementNames, i); o && o->text() && i < nameColors_.size())
            o->text()->color = unlocked ? nameColors_[i] : shaded(nameColors_[i]);
        if (GameObject* o = at(achievementStatus, i); o && o->text()) {
            o->text()->text = unlocked ? "Unlocked " + shortDate(a.unlocked)
                                       : "Reach " + std::to_string(kAchievementDepths[i]) + " m";
            o->text()->color = unlocked ? kStatusUnlocked : kStatusLocked;
        }
        if (GameObject* o = at(achievementLocks, i)) o->setActive(!unlocked);
    }
}

void servicesScreens::CloseLeaderboard() {
    setActive(leaderboardPanel, false);
}

void servicesScreens::CloseAchievements() {
    setActive(achievementsPanel, false);
}

bool servicesScreens::closeOnBack() {
    // False leaves the key press to the caller, which goes on to the reset, credits or exit panel.
    if (!isOpen(leaderboardPanel) && !isOpen(achievementsPanel)) return false;
    CloseLeaderboard();
    CloseAchievements();
    return true;
}

} // namespace hd
