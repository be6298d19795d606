#pragma once
// The outside world as the game reaches it: saved preferences, the device, the ad service,
// analytics and the game-services platform. An app starts with local stand-ins that keep
// everything in memory (what tests want); the launcher puts the real ones in.
#include "data/folder_lock.h"
#include "providers/ads.h"
#include "providers/analytics.h"
#include "providers/device.h"
#include "providers/game_services.h"
#include "providers/prefs.h"

#include <memory>
#include <string>
#include <vector>

namespace hd {

class Services {
public:
    Services();
    ~Services();

    PreferenceStore& prefs() { return *prefs_; }
    Device& device() { return *device_; }
    AdService& ads() { return *ads_; }
    Analytics& analytics() { return *analytics_; }
    GameServices& gameServices() { return *gameServices_; }

    void setPrefs(std::unique_ptr<PreferenceStore> p) { prefs_ = std::move(p); }
    void setDevice(std::unique_ptr<Device> d) { device_ = std::move(d); }
    void setAds(std::unique_ptr<AdService> a) { ads_ = std::move(a); }
    void setAnalytics(std::unique_ptr<Analytics> a) { analytics_ = std::move(a); }
    void setGameServices(std::unique_ptr<GameServices> g) { gameServices_ = std::move(g); }
    // The data folder's lock, held for as long as the stores that write there.
    void setFolderLock(std::unique_ptr<FolderLock> l) { folderLock_ = std::move(l); }

    // The local ad provider when that is what runs (the host draws its cards).
    LocalAdProvider* localAds() { return dynamic_cast<LocalAdProvider*>(ads_.get()); }
    // The local game-services platform when that is what runs (the home scene draws its
    // screens).
    LocalGameServices* localGameServices() {
        return dynamic_cast<LocalGameServices*>(gameServices_.get());
    }

private:
    std::unique_ptr<FolderLock> folderLock_; // first: let go of after every store has closed
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<Device> device_;
    std::unique_ptr<AdService> ads_;
    std::unique_ptr<Analytics> analytics_;
    std::unique_ptr<GameServices> gameServices_;
};

} // namespace hd
