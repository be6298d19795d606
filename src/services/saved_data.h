#pragma once
// The saved keys, in one table: what LoadData reads into the shared fields, what SaveData
// writes back in one transaction, what the player's reset clears, and the range each stored
// integer is held to when it is read.
#include "core/shared_state.h"

#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace hd {

class App;
class PreferenceStore;

// Whether this app has read the saved data yet: nothing is written before it has, so a
// quit during loading can never replace a player's progress with the defaults.
struct SavedDataState {
    bool loaded = false;
};

// The most a stored counter or best depth is read as (banked amounts: kBankMax, the same).
// Far above any real count, and far enough below the largest integer that adding to it
// cannot overflow.
inline constexpr int kCounterMax = 1'000'000'000;

// What reading a stored integer outside its row's range does.
enum class OutOfRange {
    Keep,   // a switch: any value means something (it leaves the switch as it is)
    Clamp,  // an amount or a counter: held to the nearest end of the range
    Refuse, // the default instead (the skin worn, which indexes the ball's pictures)
};
enum class OnReset { Keep, Zero };
// Who writes the key: SaveData's batch, or its own behaviour at the moment it changes.
enum class Writer { Batch, Own };

struct SavedKey {
    const char* key;
    bool text;    // a moment as decimal digits (read by its behaviour); else an integer
    int fallback; // when missing
    // The shared field it loads into; null for the bank's keys (`banked`) and the keys that
    // only their behaviour reads.
    int& (*field)(SharedState&);
    std::optional<Currency> banked;
    bool loadData; // read by LoadData, in table order
    Writer writer;
    OnReset reset;
    OutOfRange outOfRange = OutOfRange::Keep;
    int lo = 0, hi = 0;
};

// Every key the game stores.
std::span<const SavedKey> savedKeys();
// The row of `key`; null for a key the game does not store.
const SavedKey* savedKey(std::string_view key);
// The ownership key of skin n ("Buy" and n), null for skin 0, which is owned from the start.
const SavedKey* skinKey(int n);
// The stored value of an integer key as the game may use it: its default when missing, held
// to its range (with one log line when it was not in it).
int readSaved(const PreferenceStore& p, const SavedKey& row);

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
