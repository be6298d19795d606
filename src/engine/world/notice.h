#pragma once
// A short notice over whatever screen is up: a dark strip with one line of text near the top,
// above every canvas, that takes no touches and goes after a few seconds of play (or with
// the scene). For what the player must hear of though no screen of the game has room for it.
#include <string>

namespace hd {

class App;
class GameObject;

// Replaces a notice still on show. Its object is named kNoticeName; its text child holds `text`.
GameObject& showNotice(App& app, const std::string& text, float seconds = 4);

inline constexpr const char* kNoticeName = "Notice";

} // namespace hd
