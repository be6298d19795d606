/*
 * Changes the banked coins and gems held in the shared state. Earning and spending both alter the
 * amount first, then go through record, which sends the analytics event and saves inside a store
 * transaction.
 */
#include "services/bank.h"

#include "services/saved_data.h"
#include "world/app.h"

#include <algorithm>

namespace hd {

Banked& Bank::held(App& app, Currency c) {
    auto& u = app.context<SharedState>().universalData;
    return c == Currency::Coins ? u.coinCollected : u.gemsCollected;
}

int Bank::balance(const SharedState& s, Currency c) {
    return c == Currency::Coins ? s.universalData.coinCollected : s.universalData.gemsCollected;
}

void Bank::record(App& app, bool earned, int amount, const Flow& flow, const PaidFor& with) {
    app.services().analytics().resource(earned ? ResourceFlow::Source : ResourceFlow::Sink,
                                        flow.currency, static_cast<float>(amount), flow.itemType,
                                        flow.itemId);
    // Saved only once the saved data is in: a batch written before would put defaults over
    // the player's progress.
    PreferenceStore& p = app.services().prefs();
    p.transaction([&] {
        if (with) with(p);
        saveIfLoaded(app);
    });
}

int Bank::earn(App& app, Currency c, int amount, const Flow& source, const PaidFor& with) {
    Banked& b = held(app, c);
    // Both below kBankMax, so the difference cannot overflow.
    int added = std::clamp(amount, 0, kBankMax - b.value_);
    b.value_ += added;
    record(app, true, added, source, with);
    return added;
}

bool Bank::spend(App& app, Currency c, int amount, const Flow& sink, const PaidFor& with) {
    Banked& b = held(app, c);
    // Without the sign check, spending -5 would add 5.
    if (amount < 0 || amount > b.value_) return false;
    b.value_ -= amount;
    record(app, false, amount, sink, with);
    return true;
}

void Bank::restore(App& app, Currency c, int stored) {
    // Skips record, so loading sends no event and starts no save; a stored -5 comes back as 0.
    held(app, c).value_ = std::clamp(stored, 0, kBankMax);
}

} // namespace hd
