#include "launcher/host.h"

#include "launcher/exit_codes.h"
#include "launcher/start_trace.h"

#include "core/ball_death.h"
#include "core/shared_state.h"
#include "media/image.h"
#include "media/png.h"
#include "screen/render.h"

namespace hd {

namespace {

// The exit code the run ends with if the screenshot fails, or kExitOk.
int writeScreenshot(App& app, const std::string& path) {
    Image img;
    std::string err;
    if (!renderToImage(app, img, &err)) {
        printError("screenshot: " + err);
        return kExitNoMachine;
    }
    if (!savePng(img, path, &err)) {
        printError("screenshot: " + err);
        return kExitCannotWrite;
    }
    return kExitOk;
}

} // namespace

bool AdHost::frame(App& app, float dt, std::vector<InputEvent>& events) {
    LocalAdProvider* ads = app.services().localAds();
    if (!ads) return true;
    if (ads->cardShown()) ads->handleTouches(events, app.input().screenSize());
    ads->update(dt);
    bool shown = ads->cardShown();
    if (shown != covered_) {
        covered_ = shown;
        app.pause(shown);
        if (!shown) {
            std::vector<InputEvent> lifts;
            for (const Touch& t : app.input().held()) {
                InputEvent up;
                up.action = TouchAction::Up;
                up.finger = t.fingerId;
                up.position = t.position;
                lifts.push_back(up);
            }
            events.insert(events.begin(), lifts.begin(), lifts.end());
        }
    }
    return !shown;
}

Host::Host(std::unique_ptr<App> app, const Options& o, InputScript script)
    : app_(std::move(app)), o_(o), script_(std::move(script)), autoplay_(o.revive) {}

bool Host::frame(float dt, std::vector<InputEvent>& events) {
    App& app = *app_;
    const uint64_t f = ++frame_;
    if (const std::vector<InputEvent>* scripted = script_.at(f))
        events.insert(events.end(), scripted->begin(), scripted->end());
    std::string err;
    if (!taps_.events(app, script_, f, events, &err)) {
        printError(err);
        exitCode_ = kExitBadInput;
        return false;
    }
    if (const std::vector<AppEvent>* ev = script_.appEventsAt(f))
        for (AppEvent e : *ev)
            app.pause(e == AppEvent::Pause);
    if (o_.autoplay) autoplay_.addTouches(app, events);
    // A paused app gets no frames, as a phone gives it none.
    if (adHost_.frame(app, dt, events) && !app.paused()) app.frame(dt, events);
    if (f == 1) markStart("first-frame");
    countDeaths();
    if (o_.screenshotAt && *o_.screenshotAt == f)
        if ((exitCode_ = writeScreenshot(app, o_.screenshot))) return false;
    if (app.services().device().quitRequested()) return false;
    return !o_.frames || f < *o_.frames;
}

// Counted as they happen, with the cause of the latest.
void Host::countDeaths() {
    bool dead = app_->context<SharedState>().player.death;
    if (dead && !wasDead_) {
        ++deaths_;
        deathBy_ = app_->context<DeathLog>().lastCause;
    }
    wasDead_ = dead;
}

} // namespace hd
