/*
 * Maps button handler names to web addresses through one table, which both the binding of the
 * buttons and the lookup by name read. A press runs visit, which opens the address and adds the
 * row's activity to the shared play counter. The promotion icon works from the parity of a shared
 * number, so picture and store page agree as long as both test it alike.
 */
#include "home/link_website.h"

namespace hd {

// The size is fixed here and in the header: with fewer than 22 rows the rest would hold null
// names, which the loops below cannot turn into or compare with strings.
const LinkHandler kLinkHandlers[22] = {
    {"WebsiteVisit", &GameSettings::website, 0},
    {"ShopVisit", &GameSettings::merchShop, 0},
    {"YouTubeVisit", &GameSettings::studioVideo, 0},
    {"YouTubeOfficialVisit", &GameSettings::videoChannel, 2},
    {"PatronVisit", &GameSettings::crowdfunding, 2},
    {"PrivacyPolicyVisit", &GameSettings::privacyPolicy, 0},
    {"TutorialVisit", &GameSettings::tutorialVideo, 0},
    {"InstallBrasswick", &GameSettings::partnerBrasswick, 0},
    {"InstallQuenta", &GameSettings::partnerQuenta, 0},
    {"InstaVisit", &GameSettings::photoProfile, 2},
    {"KenneyVisit", &GameSettings::creditKenney, 0},
    {"FreeSoundVisit", &GameSettings::creditFreeSound, 0},
    {"AssetStoreVisit", &GameSettings::creditAssetStore, 0},
    {"OpenGameArt", &GameSettings::creditOpenGameArt, 0},
    {"CraftPixVisit", &GameSettings::creditCraftPix, 0},
    {"IconFinderVisit", &GameSettings::creditIconFinder, 0},
    {"AshgroveVisit", &GameSettings::partnerAshgrove, 0},
    {"TindelVisit", &GameSettings::gameTindel, 0},
    {"MorrowpinVisit", &GameSettings::gameMorrowpin, 0},
    {"GallowVisit", &GameSettings::gameGallow, 0},
    {"SorrelVisit", &GameSettings::partnerSorrel, 0},
    {"KestroGames", &GameSettings::developerPage, 0},
};

void linkWebsite::handlers(HandlerBinder& h) {
    for (const LinkHandler& l : kLinkHandlers)
        h(l.handler, [this, name = std::string(l.handler)] { visit(app(), name); });
}

bool linkWebsite::visit(App& app, const std::string& name) {
    for (const LinkHandler& l : kLinkHandlers) {
        if (name != l.handler) continue;
        // The device opens only web addresses and logs what it refuses.
        app.services().device().openUrl(settings(app).*l.address);
        // Counted whatever the device did with the address. A counter at 18 plus a 2 gives 20,
        // enough for the rating prompt when home next opens.
        app.context<SharedState>().universalData.noTimePlayed += l.activity;
        return true;
    }
    return false;
}

void GameLinkrand::fields(FieldBinder& f) {
    f("gameIcon", gameIcon);
    f("choosesOnOpen", choosesOnOpen);
}

void GameLinkrand::onFirstFrame() {
    iconImg = gameObject().image();
    if (choosesOnOpen) shared().GameLinkrand.iconNo = app().random().range(0, 1);
}

void GameLinkrand::onFrame() {
    if (!iconImg || gameIcon.size() < 2) return;
    // Odd numbers show picture 0 and even ones picture 1, the same split as promotedPage: 3 gives
    // Brasswick, 4 gives Quenta.
    iconImg->picture = gameIcon[shared().GameLinkrand.iconNo % 2 == 0 ? 1 : 0];
}

const std::string& GameLinkrand::promotedPage(App& app) {
    const GameSettings& g = settings(app);
    return app.context<SharedState>().GameLinkrand.iconNo % 2 != 0 ? g.partnerBrasswick
                                                                   : g.partnerQuenta;
}

} // namespace hd
