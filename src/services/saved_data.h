#pragma once
// The saved keys: what LoadData reads into the shared fields, what SaveData writes back in
// one transaction, and what the player's reset clears.
namespace hd {

class App;

// Whether this app has read the saved data yet: nothing is written before it has, so a
// quit during loading can never replace a player's progress with the defaults.
struct SavedDataState {
    bool loaded = false;
};

void LoadData(App& app);
// Writes the batch; false when the store could not commit (the values stay in memory).
bool SaveData(App& app);
void DeleteData(App& app);
// Saves if the data has been loaded; for pause, quit and window close.
void saveIfLoaded(App& app);

} // namespace hd
