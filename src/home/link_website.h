#pragma once
// The link buttons: each opens one web address of the settings (the studio's pages, the
// store pages of its games and of partner games, the credited sites). The studio's social
// pages also count as activity towards the rating prompt.
#include "core/game_behaviour.h"
#include "services/settings.h"

#include <vector>

namespace hd {

struct LinkHandler {
    const char* handler;
    std::string GameSettings::*address;
    int activity; // added to the rating prompt's counter
};
extern const LinkHandler kLinkHandlers[22];

class linkWebsite : public GameBehaviour {
public:
    void handlers(HandlerBinder& h) override;
    // Opens the link of the handler called `name` (false if there is none).
    static bool visit(App& app, const std::string& name);
};

// The rotating promotion icon: one of the two partner games, chosen at random when the home
// screen opens and moved on by each run started from home; the promotion button opens the
// store page of the game it shows.
class GameLinkrand : public GameBehaviour {
public:
    std::vector<PictureRef> gameIcon; // Brasswick, Quenta
    // False where the icon only follows the choice made on the home screen (the shop).
    bool choosesOnOpen = true;
    void fields(FieldBinder& f) override;
    void onFirstFrame() override;
    void onFrame() override;

    // The store page of the partner game on show.
    static const std::string& promotedPage(App& app);

private:
    ImageWidget* iconImg = nullptr;
};

} // namespace hd
