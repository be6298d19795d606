#pragma once
// The saved keys: what LoadData reads into the shared fields, what SaveData writes back in
// one transaction, and what the player's reset clears.
#include <functional>

namespace hd {

class App;
class PreferenceStore;

// Whether this app has read the saved data yet: nothing is written before it has, so a
// quit during loading can never replace a player's progress with the defaults.
struct SavedDataState {
    bool loaded = false;
};

// The ownership key of each skin; skin 0 is owned from the start and has none.
inline constexpr const char* kSkinKeys[9] = {nullptr, "Buy1", "Buy2", "Buy3", "Buy4",
                                             "Buy5",  "Buy6", "Buy7", "Buy8"};

void LoadData(App& app);
// Writes the batch; false when the store could not commit (the values stay in memory).
bool SaveData(App& app);
void DeleteData(App& app);
// The keys `extra` writes and the whole save, in one transaction: values that belong with
// the bank (a chest's moment with its coins, a skin with the gems paid) land together or
// not at all.
bool saveWith(App& app, const std::function<void(PreferenceStore&)>& extra);
// Saves if the data has been loaded; for pause, quit and window close.
void saveIfLoaded(App& app);

} // namespace hd
