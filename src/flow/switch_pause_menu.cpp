#include "flow/switch_pause_menu.h"

#include "base/log.h"
#include "home/link_website.h"
#include "media/audio.h"
#include "services/rewarded_videos.h"
#include "services/universal_data.h"
#include "world/routine.h"

#include <iterator>
#include <string>

namespace hd {

namespace {

constexpr float kSlowRestartScale = 0.1f;

// A switch value of 0 shows, 1 hides; any other value leaves the object as it is.
void followSwitch(const Ref<GameObject>& o, int off) {
    if (off == 0) setActive(o, true);
    if (off == 1) setActive(o, false);
}

Ref<GameObject> refOf(GameObject* o) {
    return o ? o->ref() : Ref<GameObject>();
}

// The touch zones in the order the tutorial names them, each where the run shows it.
struct TutorialZone {
    TemplateRef switchPauseMenu::*box;
    Ref<GameObject> switchPauseMenu::*copy;
    vec3 at;
};
const TutorialZone kTutorialZones[] = {
    {&switchPauseMenu::greenTouchBox, &switchPauseMenu::newGreenTouchBox, {-1.25f, 0.1f, 0}},
    {&switchPauseMenu::blueTouchBox, &switchPauseMenu::newBlueTouchBox, {-1.25f, -4, 0}},
    {&switchPauseMenu::pinkTouchBox, &switchPauseMenu::newPinkTouchBox, {1.25f, -6, 0}},
    {&switchPauseMenu::orangeTouchBox, &switchPauseMenu::newOrangeTouchBox, {1.25f, -4.5f, 0}},
};
constexpr int kNoZone = -1;

enum class CursorStep { Stay, Move, Destroy };
enum class HintStep { Keep, Set, Destroy };

// What the tutorial shows once the ball has crossed a row's number of squares. A row is
// carried out every frame its count lasts; only the first time changes anything.
struct TutorialRow {
    int gone = kNoZone; // the zone taken away
    int made = kNoZone; // the zone brought in, only when the one before it was
    CursorStep cursor = CursorStep::Stay;
    vec3 cursorAt{0, 0, 0};
    Color cursorColor = Color::white();
    HintStep hint = HintStep::Keep;
    const char* text = "";
    Color textColor = Color::white();
};
const TutorialRow kTutorialRows[] = {
    {},
    {kNoZone,
     kNoZone,
     CursorStep::Move,
     {-1.5f, 0, 0},
     Color::green(),
     HintStep::Set,
     "Tap 'n' Hold there to cross Green Color Brick",
     Color::green()},
    {0,
     1,
     CursorStep::Move,
     {-1.5f, -4.5f, 0},
     Color::cyan(),
     HintStep::Set,
     "Tap 'n' Hold there to cross Blue Color Brick",
     Color::cyan()},
    {1,
     2,
     CursorStep::Move,
     {1.5f, -6.5f, 0},
     Color::magenta(),
     HintStep::Set,
     "Tap 'n' Hold there to cross Pink Color Brick",
     Color::magenta()},
    {2,
     3,
     CursorStep::Move,
     {1.5f, -5, 0},
     Color::yellow(),
     HintStep::Set,
     // Named by the colour the player sees: the brick and the zone are yellow.
     "Tap 'n' Hold there to cross Yellow Color Brick",
     Color::yellow()},
    {3,
     kNoZone,
     CursorStep::Destroy,
     {},
     {},
     HintStep::Set,
     "Reach as deep as you can!",
     Color::black()},
    {kNoZone,
     kNoZone,
     CursorStep::Stay,
     {},
     {},
     HintStep::Set,
     "Switch on/off TouchHelper in Settings",
     Color::white()},
    {kNoZone, kNoZone, CursorStep::Stay, {}, {}, HintStep::Destroy},
};
constexpr int kTutorialLastRow = static_cast<int>(std::size(kTutorialRows)) - 1;

// A zone is brought in once, in its turn: tutBoxNo counts the zones placed so far.
void placeZone(switchPauseMenu& m, int index) {
    const TutorialZone& z = kTutorialZones[index];
    m.*z.copy = refOf(m.app().instantiate(m.*z.box, z.at, m.transform().rotation()));
    m.tutBoxNo = index + 1;
}

void destroyIfThere(App& app, const Ref<GameObject>& o) {
    if (GameObject* g = o.get()) app.destroy(*g);
}

} // namespace

void switchPauseMenu::fields(FieldBinder& f) {
    f("pauseMenuUI", pauseMenuUI);
    f("pauseButtonUI", pauseButtonUI);
    f("gameOverMenu", gameOverMenu);
    f("collectButton", collectButton);
    f("collect2xButton", collect2xButton);
    f("continueButton", continueButton);
    f("coinCollected", coinCollected);
    f("scoreBoard", scoreBoard);
    f("gemsCollected", gemsCollected);
    f("iconColor", iconColor);
    f("revivalMenu", revivalMenu);
    f("playerObj", playerObj);
    f("timerDisplay", timerDisplay);
    f("hsText", hsText);
    f("inGameCanvas", inGameCanvas);
    f("clickPlayAudio", clickPlayAudio);
    f("envPlayMusic", envPlayMusic);
    f("gameOverPlayAudio", gameOverPlayAudio);
    f("powerUpPlayAudio", powerUpPlayAudio);
    f("sideHitPlayAudio", sideHitPlayAudio);
    f("x2CoinObj", x2CoinObj);
    f("hsShow", hsShow);
    f("noInternet2xCoin", noInternet2xCoin);
    f("noInternetRevive", noInternetRevive);
    f("reviveButton", reviveButton);
    f("cursor", cursor);
    f("greenTouchBox", greenTouchBox);
    f("blueTouchBox", blueTouchBox);
    f("pinkTouchBox", pinkTouchBox);
    f("orangeTouchBox", orangeTouchBox);
    f("tutorialText", tutorialText);
}

void switchPauseMenu::handlers(HandlerBinder& h) {
    h("PauseGame", [this] { PauseGame(); });
    h("ResumeGame", [this] { ResumeGame(); });
    h("RestartGame", [this] { RestartGame(); });
    h("ExitGameToMenu", [this] { ExitGameToMenu(); });
    h("ReviveThePlayer", [this] { ReviveThePlayer(); });
    h("RequestRewVideo1", [this] { RequestRewVideo1(); });
    h("CollectButton", [this] { CollectButton(); });
    h("Collect2XButton", [this] { Collect2XButton(); });
    h("InterestitialAdShow", [this] { InterestitialAdShow(); });
    h("TutorialVisit", [this] { TutorialVisit(); });
}

void switchPauseMenu::onFirstFrame() {
    setActive(pauseMenuUI, false);
    setActive(pauseButtonUI, true);
    setActive(gameOverMenu, false);
    setActive(continueButton, false);
    setActive(collectButton, false);
    setActive(collect2xButton, false);
    auto& run = shared().switchPauseMenu;
    run.gameOver = false;
    revivedPlayer = false;
    countTimer = 4;
    phase_ = RunState::Playing;
    enumStart = hsTextInst = false;
    setActive(x2CoinObj, false);
    setActive(hsShow, false);
    setActive(noInternet2xCoin, false);
    setActive(noInternetRevive, false);
    tutBoxNo = 0;
    cursorOn = false;
    if (!inGameCanvas)
        if (GameObject* c = app().findWithTag(tags::Canvas)) inGameCanvas = c->ref();
    const auto& u = shared().universalData;
    followSwitch(envPlayMusic, u.musicOff);
    for (const Ref<GameObject>* o :
         {&clickPlayAudio, &gameOverPlayAudio, &powerUpPlayAudio, &sideHitPlayAudio})
        followSwitch(*o, u.audioOff);
    app().services().analytics().progression(ProgressionStatus::Start, "World1", 0);
    app().context<RunFlow>().runs += 1;
    publishState();
}

void switchPauseMenu::onFrame() {
    tutorialStep();
    if (input().touchCount() > 0) {
        setActive(iconColor, false);
        // The revive's slow time lasts until a touch, whatever came up meanwhile (another
        // death, the results).
        if (time().timeScale() == kSlowRestartScale) time().setTimeScale(1);
        endSlowRestart();
    }
    newBestNotice();
    deathCheck();
    if (input().escapePressed()) PauseGame();
    videoButtons();
    publishState();
}

// While any video is on its way the run's video buttons do nothing, and look it.
void switchPauseMenu::videoButtons() {
    setVideoButton(app(), reviveButton, !shared().universalData.internetOff);
    if (buttonActivated) setVideoButton(app(), collect2xButton, collect2xLive_);
}

void switchPauseMenu::tutorialStep() {
    const SharedState& s = shared();
    int crossed = s.player.blocksCrossed;
    bool active = s.universalData.playFirst == 0 && crossed <= 7;
    app().context<RunFlow>().tutorialRow = active ? crossed : -1;
    if (!active) return;
    if (!cursorOn) tutorialSetUp();
    if (crossed < 0 || crossed > kTutorialLastRow) return;
    const TutorialRow& row = kTutorialRows[crossed];
    if (row.gone != kNoZone) destroyIfThere(app(), this->*kTutorialZones[row.gone].copy);
    if (row.made != kNoZone && tutBoxNo == row.made) placeZone(*this, row.made);
    if (GameObject* c = newCursor.get()) {
        if (row.cursor == CursorStep::Move) {
            c->transform().setPosition(row.cursorAt);
            if (SpriteRenderer* sprite = c->sprite()) sprite->color = row.cursorColor;
        } else if (row.cursor == CursorStep::Destroy) {
            app().destroy(*c);
        }
    }
    if (GameObject* t = newTutorialT.get()) {
        if (row.hint == HintStep::Set) {
            if (TextWidget* w = t->text()) {
                w->text = row.text;
                w->color = row.textColor;
            }
        } else if (row.hint == HintStep::Destroy) {
            app().destroy(*t);
        }
    }
}

// The run's first active frame brings in the cursor, the hint line and the first zone.
void switchPauseMenu::tutorialSetUp() {
    quat rotation = transform().rotation();
    newCursor = refOf(app().instantiate(cursor, {0, 7, 0}, rotation));
    if (GameObject* canvas = inGameCanvas.get())
        newTutorialT = refOf(app().instantiateUnder(tutorialText, *canvas));
    if (tutBoxNo == 0) placeZone(*this, 0);
    // One hint and one hand at a time: the run's own colour hint gives way to the tutorial's.
    setActive(iconColor, false);
    cursorOn = true;
}

void switchPauseMenu::newBestNotice() {
    const SharedState& s = shared();
    int best = s.universalData.scoreHighest;
    if (best == 0 || best >= s.scoreManager.scoreObtained) return;
    if (!hsTextInst) {
        if (GameObject* canvas = inGameCanvas.get())
            if (GameObject* copy = app().instantiateUnder(hsText, *canvas)) {
                newHSText = copy->ref();
                app().destroy(*copy, 1.0f);
            }
        log::write("textAppeared");
        hsTextInst = true;
    }
}

void switchPauseMenu::deathCheck() {
    SharedState& s = shared();
    if (!s.player.death) {
        setActive(gameOverMenu, false);
        setActive(pauseButtonUI, true);
        s.switchPauseMenu.gameOver = false;
        return;
    }
    locationPlayer = s.player.locPlayer;
    bool results = phase_ == RunState::GameOver;
    if (!results) {
        setActive(pauseButtonUI, false);
        setActive(revivalMenu, true);
        setActive(noInternetRevive, s.universalData.internetOff);
        if (!enumStart) {
            startRoutine(CountTimer(4));
            enumStart = true;
        }
    }
    // A reward that comes after game over has taken the ball away has nothing to revive: it
    // is dropped, and the results carry on.
    bool revive = revivedPlayer;
    revivedPlayer = false;
    GameObject* ball = playerObj.get();
    if (revive && ball) {
        setActive(pauseButtonUI, true);
        ball->transform().setPosition({locationPlayer.x, locationPlayer.y, 0});
        ball->setActive(true);
        setActive(revivalMenu, false);
        s.player.death = false;
        time().setTimeScale(kSlowRestartScale);
        phase_ = RunState::SlowRestart;
    } else if (countTimer == 0 && !results &&
               !app().context<RewardedVideos>().waiting(reviveVideo_)) {
        // The run waits for a revive's video that is on its way: watched to its end, it
        // revives.
        if (ball) app().destroy(*ball);
        s.switchPauseMenu.gameOver = true;
        // The hub's figures for banking are this run's from this frame on, before any
        // collect can be pressed.
        universalData::takeRunFigures(app());
        GameFinishMenu();
        setActive(revivalMenu, false);
        phase_ = RunState::GameOver;
    } else if (results) {
        GameFinishMenu();
    }
}

Routine switchPauseMenu::CountTimer(int timer) {
    while (timer > 0) {
        co_await wait(1.0f);
        --timer;
        countTimer = timer;
        // Out of time with the revive's video still on its way: the offer waits for it, and
        // says so rather than sitting on a 0.
        bool waiting = timer == 0 && app().context<RewardedVideos>().waiting(reviveVideo_);
        setText(timerDisplay, waiting ? "…" : std::to_string(timer));
    }
}

int switchPauseMenu::countUpStep(int d) {
    if (d < 15) return 1;
    if (d < 30) return 2;
    if (d < 60) return 13;
    if (d < 120) return 24;
    if (d < 240) return 35;
    if (d < 480) return 56;
    if (d < 960) return 97;
    if (d < 1920) return 188;
    return 369;
}

void switchPauseMenu::GameFinishMenu() {
    SharedState& s = shared();
    setActive(gameOverMenu, true);
    setActive(pauseButtonUI, false);
    if (!gameOverSoundPlayed_) {
        // The game-over sound, once, as the results come up.
        gameOverSoundPlayed_ = true;
        if (AudioSource* a = audioOf(gameOverPlayAudio)) a->play();
    }
    auto& run = s.switchPauseMenu;
    run.coinScore = s.scoreManager.totalCoinCollected;
    if (coinIncrementalBoard < run.coinScore)
        coinIncrementalBoard += countUpStep(run.coinScore - coinIncrementalBoard);
    run.scoreEarned = s.scoreManager.blockCrossed;
    if (scoreIncrementalBoard < run.scoreEarned)
        scoreIncrementalBoard += countUpStep(run.scoreEarned - scoreIncrementalBoard);
    setText(coinCollected, std::to_string(coinIncrementalBoard));
    setText(gemsCollected, std::to_string(s.gemCollision.newGemsCollected));
    setText(scoreBoard, std::to_string(scoreIncrementalBoard) + " m");
    if (hsTextInst) setActive(hsShow, true);
    // The coins-doubled badge answers this run's own video, when it pays.
    if (doubleCollected_ && s.universalData.x2AdWatched) {
        setActive(x2CoinObj, true);
        s.universalData.x2AdWatched = false;
        doubleCollected_ = false;
    }
    if (buttonActivated) return;
    int coins = s.scoreManager.totalCoinCollected, gems = s.scoreManager.newGemsCollected;
    if (coins > 0 || gems > 0) {
        setActive(collectButton, true);
        setActive(collect2xButton, true);
        bool offline = s.universalData.internetOff;
        collect2xLive_ = !offline;
        setVideoButton(app(), collect2xButton, collect2xLive_);
        setActive(noInternet2xCoin, offline);
        buttonActivated = true;
    } else if (coins == 0 && gems == 0) {
        setActive(continueButton, true);
        buttonActivated = true;
    }
}

void switchPauseMenu::PauseGame() {
    setActive(pauseMenuUI, true);
    time().setTimeScale(0);
    endSlowRestart();
    shared().switchPauseMenu.gameIsPaused = true;
    setActive(pauseButtonUI, false);
}

void switchPauseMenu::ResumeGame() {
    setActive(pauseMenuUI, false);
    time().setTimeScale(1);
    // A revive carried out under the pause menu slowed the game; resuming ends that too.
    endSlowRestart();
    shared().switchPauseMenu.gameIsPaused = false;
    setActive(pauseButtonUI, true);
}

void switchPauseMenu::RestartGame() {
    SharedState& s = shared();
    time().setTimeScale(1);
    s.switchPauseMenu.gameIsPaused = false;
    setActive(pauseMenuUI, false);
    s.switchPauseMenu.gameIsRestarted = true;
    s.gemCollision.newGemsCollected = 0;
    app().loadScene(app().activeSceneName());
    // Touches only class-level state: it runs after this behaviour is gone.
    App* a = &app();
    app().sceneLoaded.subscribeOnce([a](const std::string&) {
        SharedState& st = a->context<SharedState>();
        st.switchPauseMenu.gameIsRestarted = false;
        st.switchPauseMenu.gameOver = false;
    });
    s.universalData.restartPressedNo += 1;
    universalData::countedInterstitial(app(), s.universalData.restartPressedNo, 3);
}

void switchPauseMenu::ExitGameToMenu() {
    SharedState& s = shared();
    s.universalData.playFirst = 1;
    time().setTimeScale(1);
    s.switchPauseMenu.gameOver = false;
    s.switchPauseMenu.gameIsPaused = false;
    universalData::UnlockAchievement(app());
    app().loadScene(scenes::Home);
}

void switchPauseMenu::ReviveThePlayer() {
    // The answer may come after this run is gone (restarted or left meanwhile): then there
    // is nobody to revive.
    Ref<GameObject> run = gameObject().ref();
    unsigned ticket = app().context<RewardedVideos>().request(
        app(),
        [this, run] {
            if (run) revivedPlayer = true;
        },
        [this, run] {
            if (run) revivedPlayer = false;
        });
    if (ticket) reviveVideo_ = ticket;
}

void switchPauseMenu::RequestRewVideo1() {
    ReviveThePlayer();
}

void switchPauseMenu::CollectButton() {
    SharedState& s = shared();
    universalData::countedInterstitial(app(), s.universalData.collectButtPressed, 3);
    setActive(collectButton, false);
    setActive(collect2xButton, false);
    setActive(continueButton, true);
    app().services().analytics().progression(ProgressionStatus::Complete, "World1",
                                             s.scoreManager.scoreObtained);
}

void switchPauseMenu::Collect2XButton() {
    SharedState& s = shared();
    setActive(collectButton, false);
    setActive(collect2xButton, false);
    doubleCollected_ = true;
    setActive(continueButton, true);
    s.universalData.collectButtPressed += 1;
    app().services().analytics().progression(ProgressionStatus::Complete, "World1",
                                             s.scoreManager.scoreObtained);
}

void switchPauseMenu::InterestitialAdShow() {
    universalData::showInterstitial(app());
}

void switchPauseMenu::TutorialVisit() {
    linkWebsite::visit(app(), "TutorialVisit");
}

void switchPauseMenu::onDestroy() {
    app().context<RunFlow>().tutorialRow = -1;
}

void switchPauseMenu::endSlowRestart() {
    if (phase_ == RunState::SlowRestart) phase_ = RunState::Playing;
}

void switchPauseMenu::publishState() {
    const SharedState& s = shared();
    RunState st = phase_;
    if (st != RunState::GameOver) {
        if (s.switchPauseMenu.gameIsPaused)
            st = RunState::Paused;
        else if (s.player.death)
            st = RunState::Revive;
    }
    app().context<RunFlow>().state = st;
}

const char* runStateName(RunState s) {
    switch (s) {
    case RunState::Playing: return "playing";
    case RunState::Paused: return "paused";
    case RunState::Revive: return "revive";
    case RunState::SlowRestart: return "slowRestart";
    case RunState::GameOver: return "gameOver";
    }
    return "playing";
}

} // namespace hd
