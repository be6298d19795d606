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

// The exit code the run ends with if the screenshot fails (with the reason in `err`), or kExitOk.
int writeScreenshot(App& app, const std::string& path, std::string& err) {
    Image img;
    if (!renderToImage(app, img, &err)) {
        err = "screenshot: " + err;
        return kExitNoMachine;
    }
    if (!savePng(img, path, &err)) {
        err = "screenshot: " + err;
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
    : app_(std::move(app)), o_(o), script_(std::move(script)), autoplay_(o.revive, o.hasty) {}

void Host::startRecording(float dt) {
    recording_ = std::make_unique<Recording>();
    recording_->dt = dt;
    recording_->screen = app_->input().screenSize();
    // Those the frame makes itself (the ad card's) come again on replay; the script's are
    // written as they are applied.
    app_->pauseChanged.subscribe([this](bool paused) {
        if (!inFrame_) recording_->outside.push_back(paused ? AppEvent::Pause : AppEvent::Resume);
    });
}

const std::string& Host::recorded() const {
    static const std::string none;
    return recording_ ? recording_->script.text() : none;
}

void Host::record(uint64_t f, float dt, const std::vector<InputEvent>& events) {
    Recording& r = *recording_;
    glm::ivec2 screen = app_->input().screenSize();
    if (screen != r.screen) r.script.screen(f, screen);
    r.screen = screen;
    if (dt != r.dt) r.script.step(f, dt);
    // On replay they all come where the script's come: nothing between here and there looks
    // at whether the app is paused.
    for (AppEvent e : r.outside)
        r.script.appEvent(f, e);
    for (AppEvent e : r.scripted)
        r.script.appEvent(f, e);
    r.outside.clear();
    r.scripted.clear();
    for (const InputEvent& e : events)
        r.script.event(f, e);
}

bool Host::frame(float dt, std::vector<InputEvent>& events) {
    App& app = *app_;
    const uint64_t f = ++frame_;
    // A recording's own time steps and screen sizes, as its window had them.
    if (auto it = script_.screens.find(f); it != script_.screens.end())
        app.input().setScreenSize(it->second);
    if (auto it = script_.steps.find(f); it != script_.steps.end()) dt = it->second;
    struct InFrame {
        bool& flag;
        explicit InFrame(bool& f) : flag(f) { flag = true; }
        ~InFrame() { flag = false; }
    } inFrame(inFrame_);
    if (const std::vector<InputEvent>* scripted = script_.at(f))
        events.insert(events.end(), scripted->begin(), scripted->end());
    if (!taps_.events(app, script_, f, events, &error_)) {
        exitCode_ = kExitBadInput;
        return false;
    }
    if (const std::vector<AppEvent>* ev = script_.appEventsAt(f))
        for (AppEvent e : *ev) {
            if (recording_) recording_->scripted.push_back(e);
            app.pause(e == AppEvent::Pause);
        }
    if (o_.autoplay) autoplay_.addTouches(app, events);
    if (recording_) record(f, dt, events);
    // A paused app gets no frames, as a phone gives it none.
    if (adHost_.frame(app, dt, events) && !app.paused()) app.frame(dt, events);
    if (f == 1) markStart("first-frame");
    countDeaths();
    if (o_.screenshotAt && *o_.screenshotAt == f)
        if ((exitCode_ = writeScreenshot(app, o_.screenshot, error_))) return false;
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
