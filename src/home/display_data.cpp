#include "home/display_data.h"

#include "home/services_screens.h"
#include "services/saved_data.h"
#include "services/settings.h"
#include "services/universal_data.h"

#include <string>

namespace hd {

namespace {

constexpr float kSlideSeconds = 0.25f;

ImageWidget* imageOf(const Ref<GameObject>& o) {
    GameObject* g = o.get();
    return g ? g->image() : nullptr;
}

// 0 on, 1 off; other values leave the image as the scene has it.
void showSwitch(ImageWidget* img, int off, PictureRef on, PictureRef offPic) {
    if (!img) return;
    if (off == 0) img->picture = on;
    if (off == 1) img->picture = offPic;
}

// The back key goes to the topmost screen: an open leaderboard or achievements screen takes
// it before the exit confirmation does.
bool servicesScreenTookBack(App& app) {
    for (servicesScreens* screens : app.findBehaviours<servicesScreens>())
        if (screens->closeOnBack()) return true;
    return false;
}

void showSwitchText(const Ref<GameObject>& o, int off) {
    if (off == 0) setText(o, "is ON");
    if (off == 1) setText(o, "is OFF");
}

// A switch worded by what pressing it does, with its state line: 1 on, 0 off; other values
// leave both texts.
void showOnOff(const Ref<GameObject>& button, const Ref<GameObject>& status, int on) {
    if (on == 1) {
        setText(button, "Switch OFF");
        setText(status, "is ON");
    } else if (on == 0) {
        setText(button, "Switch ON");
        setText(status, "is OFF");
    }
}

} // namespace

void displayData::fields(FieldBinder& f) {
    f("totalCoinsDisplay", totalCoinsDisplay);
    f("highScoreDisplay", highScoreDisplay);
    f("totalGemsDisplay", totalGemsDisplay);
    f("exitPanel", exitPanel);
    f("homePanel", homePanel);
    f("settingsPanel", settingsPanel);
    f("resetNotice", resetNotice);
    f("resetPanel", resetPanel);
    f("audioButt", audioButt);
    f("audioOffSpr", audioOffSpr);
    f("audioOnSpr", audioOnSpr);
    f("musicButt", musicButt);
    f("musicOffSpr", musicOffSpr);
    f("musicOnSpr", musicOnSpr);
    f("envHomeMusic", envHomeMusic);
    f("clickHomeAudio", clickHomeAudio);
    f("touchHelperText", touchHelperText);
    f("helperStatus", helperStatus);
    f("symbolsText", symbolsText);
    f("symbolsStatus", symbolsStatus);
    f("creditsPanel", creditsPanel);
    f("audioStatus", audioStatus);
    f("musicStatus", musicStatus);
    f("GDPRbuttText", GDPRbuttText);
    f("okGDPRButt", okGDPRButt);
    f("GDPRPanel", GDPRPanel);
    f("statusGDPR", statusGDPR);
    f("settGDPRPanel", settGDPRPanel);
    f("likeReviewPanel", likeReviewPanel);
    f("likedPanel", likedPanel);
    f("reviewPanel", reviewPanel);
}

void displayData::handlers(HandlerBinder& h) {
    h("shiftHomeToSett", [this] { shiftHomeToSett(); });
    h("shiftSetttoHome", [this] { shiftSetttoHome(); });
    h("AudioStatus", [this] { AudioStatus(); });
    h("MusicStatus", [this] { MusicStatus(); });
    h("TouchHelperSwitch", [this] { TouchHelperSwitch(); });
    h("ColourSymbolsSwitch", [this] { ColourSymbolsSwitch(); });
    h("IButtPressed", [this] { IButtPressed(); });
    h("CrossCloseCredits", [this] { CrossCloseCredits(); });
    h("PressedYes", [this] { PressedYes(); });
    h("PressedNo", [this] { PressedNo(); });
    h("AskReset", [this] { AskReset(); });
    h("CloseReset", [this] { CloseReset(); });
    h("ToggleGDPR", [this](bool on) { ToggleGDPR(on); });
    h("OkButtGDPRAccept", [this] { OkButtGDPRAccept(); });
    h("GDPRButtStatus", [this] { GDPRButtStatus(); });
    h("likeYesButt", [this] { likeYesButt(); });
    h("likeNoButt", [this] { likeNoButt(); });
    h("reviewYesButt", [this] { reviewYesButt(); });
    h("reviewNoButt", [this] { reviewNoButt(); });
}

void displayData::onFirstFrame() {
    setActive(creditsPanel, false);
    setActive(exitPanel, false);
    setActive(resetPanel, false);
    pressedEscapeOnce = false;
    homeXPanel = 0;
    settingsXPanel = -600;
    isHomePanel = true;
    audioImg = imageOf(audioButt);
    musicImg = imageOf(musicButt);
    showSwitches();
    const auto& u = shared().universalData;
    showConsent();
    // Continue always answers: a box left unticked is a no to personalised ads.
    setInteractable(okGDPRButt, true);
    consentTicked_ = false;
    if (u.GDPRPanelnumber == 0) setActive(GDPRPanel, true);
    if (u.GDPRPanelnumber == 1) setActive(GDPRPanel, false);
    if (u.reqGDPR == 0) setActive(settGDPRPanel, false);
    if (u.reqGDPR == 1) setActive(settGDPRPanel, true);
    // The rating prompt is looked at only as the screen opens.
    bool rate = u.noTimePlayed >= kRatingThreshold;
    setActive(likeReviewPanel, rate);
    setActive(likedPanel, rate);
    setActive(reviewPanel, false);
    app().services().analytics().initialize();
}

// The consent status line and flip button from the shared value; values other than 0 and 1
// leave them as they are.
void displayData::showConsent() {
    int on = shared().universalData.GDPRon;
    if (on == 1) {
        setText(GDPRbuttText, "Opt Out");
        setText(statusGDPR, "Status : Opted In");
    } else if (on == 0) {
        setText(GDPRbuttText, "Opt In");
        setText(statusGDPR, "Status : Opted Out");
    }
}

// Images and texts of the switches from the shared values.
void displayData::showSwitches() {
    const auto& u = shared().universalData;
    showSwitch(musicImg, u.musicOff, musicOnSpr, musicOffSpr);
    showSwitch(audioImg, u.audioOff, audioOnSpr, audioOffSpr);
    showSwitchText(musicStatus, u.musicOff);
    showSwitchText(audioStatus, u.audioOff);
    showOnOff(touchHelperText, helperStatus, u.touchHelperOn);
    showOnOff(symbolsText, symbolsStatus, u.colourSymbolsOn);
}

void displayData::onFrame() {
    SharedState& s = shared();
    auto& u = s.universalData;
    if (app().activeSceneName() == scenes::Home) {
        setText(totalCoinsDisplay, std::to_string(u.coinCollected));
        setText(totalGemsDisplay, std::to_string(u.gemsCollected));
        setText(highScoreDisplay, std::to_string(u.scoreHighest) + " m");
        s.gemCollision.newGemsCollected = 0;
    }
    if (s.displayData.serviceOptIn == 0) s.displayData.serviceOptIn = 1;
    if (input().escapePressed() && !servicesScreenTookBack(app())) {
        GameObject* credits = creditsPanel.get();
        GameObject* reset = resetPanel.get();
        if (reset && reset->activeSelf()) {
            CloseReset(); // the back key is a no: nothing is wiped
        } else if (credits && credits->activeSelf()) {
            CrossCloseCredits();
        } else if (app().services().device().canQuit()) {
            setActive(exitPanel, !pressedEscapeOnce);
            pressedEscapeOnce = !pressedEscapeOnce;
        }
    }
    setActive(resetNotice, u.resetPressed);
    // A reset changes the switches behind the panel's back: show what they are now.
    if (u.resetPressed) showSwitches();
    if (u.audioOff == 0) setActive(clickHomeAudio, true);
    if (u.audioOff == 1) setActive(clickHomeAudio, false);
    if (u.musicOff == 0) setActive(envHomeMusic, true);
    if (u.musicOff == 1) setActive(envHomeMusic, false);
    if (u.reqGDPR == 1) setActive(settGDPRPanel, true);
    if (u.reqGDPR == 0) setActive(settGDPRPanel, false);
}

// Both panels move together by `dx`, each over 0.25 s, started in the same call.
void displayData::slidePanels(int dx) {
    homeXPanel += dx;
    settingsXPanel += dx;
    for (auto [panel, x] :
         {std::pair{&homePanel, homeXPanel}, std::pair{&settingsPanel, settingsXPanel}})
        if (GameObject* o = panel->get())
            app().tweens().moveAnchored(*o, vec2(static_cast<float>(x), 0), kSlideSeconds);
}

void displayData::shiftHomeToSett() {
    if (!isHomePanel) return;
    slidePanels(600);
    isHomePanel = false;
}

void displayData::shiftSetttoHome() {
    if (isHomePanel) return;
    slidePanels(-600);
    shared().universalData.resetPressed = false;
    isHomePanel = true;
}

namespace {

// A saved switch flips only from 0 or from 1; any other value stays, and so do its looks.
bool flip(int& value) {
    if (value != 0 && value != 1) return false;
    value = 1 - value;
    return true;
}

} // namespace

void displayData::AudioStatus() {
    if (flip(shared().universalData.audioOff)) showSwitches();
}

void displayData::MusicStatus() {
    if (flip(shared().universalData.musicOff)) showSwitches();
}

void displayData::TouchHelperSwitch() {
    if (flip(shared().universalData.touchHelperOn)) showSwitches();
}

void displayData::ColourSymbolsSwitch() {
    if (flip(shared().universalData.colourSymbolsOn)) showSwitches();
}

void displayData::IButtPressed() {
    setActive(creditsPanel, true);
}

void displayData::CrossCloseCredits() {
    setActive(creditsPanel, false);
}

void displayData::PressedYes() {
    saveIfLoaded(app());
    app().services().device().quit();
}

void displayData::PressedNo() {
    setActive(exitPanel, false);
    pressedEscapeOnce = false;
}

// The reset button only asks; the panel's confirm button runs the hub's reset, then closes it.
void displayData::AskReset() {
    setActive(resetPanel, true);
}

void displayData::CloseReset() {
    setActive(resetPanel, false);
}

void displayData::ToggleGDPR(bool valueBool) {
    consentTicked_ = valueBool;
}

void displayData::OkButtGDPRAccept() {
    setActive(GDPRPanel, false);
    auto& u = shared().universalData;
    u.GDPRon = consentTicked_ ? 1 : 0;
    u.GDPRPanelnumber = 1;
    showConsent();
    // The answer and the panel's answered flag land together: a kill between them must not
    // bring the panel back over a given answer, nor leave it answered with none stored.
    saveWith(app(), [](PreferenceStore& p) { p.setInt("GDPRPanel", 1); });
    universalData::tellConsent(app());
}

void displayData::GDPRButtStatus() {
    if (!flip(shared().universalData.GDPRon)) return;
    showConsent();
    // The ad service follows the status the player sees, at once.
    universalData::tellConsent(app());
}

// Every answer stores the counter at once.
void displayData::answerRating(int counter, bool showReview) {
    shared().universalData.noTimePlayed = counter;
    app().services().prefs().setInt("TimePlayed", counter);
    setActive(likedPanel, false);
    setActive(reviewPanel, showReview);
    setActive(likeReviewPanel, showReview);
}

void displayData::likeYesButt() {
    answerRating(0, true);
}

void displayData::likeNoButt() {
    answerRating(0, false);
}

void displayData::reviewYesButt() {
    answerRating(kAfterReview, false);
    app().services().device().openUrl(settings(app()).storePage);
}

void displayData::reviewNoButt() {
    answerRating(0, false);
}

} // namespace hd
