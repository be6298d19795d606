#pragma once
// The run controller: the run's screens (playing, paused, the revive offer with its
// countdown, the slow restart after a revive, the results panel), restart and exit to home,
// the new-best notice, the revive and collect operations and the run's analytics.
#include "core/game_behaviour.h"

namespace hd {

// What the run's screen shows. The results come over everything, the pause menu over the revive
// offer, and the offer over play at either speed.
enum class RunState { Playing, Paused, Revive, SlowRestart, GameOver };

// The state's name in reports and tests: playing, paused, revive, slowRestart, gameOver.
const char* runStateName(RunState s);

// What the run's screens are doing, for reports and the autoplayer.
struct RunFlow {
    RunState state = RunState::Playing;
    int runs = 0;         // run controllers started since the app began
    int tutorialRow = -1; // the first-run hint row shown (squares crossed), -1 when none
};

class switchPauseMenu : public GameBehaviour {
public:
    Ref<GameObject> pauseMenuUI, pauseButtonUI, gameOverMenu;
    Ref<GameObject> collectButton, collect2xButton, continueButton;
    Ref<GameObject> coinCollected, scoreBoard, gemsCollected; // text widgets
    int coinIncrementalBoard = 0;
    int scoreIncrementalBoard = 0;
    Ref<GameObject> iconColor;
    bool buttonActivated = false;
    vec2 locationPlayer{0, 0};
    Ref<GameObject> revivalMenu;
    bool revivedPlayer = false;
    Ref<GameObject> playerObj;
    int countTimer = 4;
    Ref<GameObject> timerDisplay;
    bool enumStart = false;
    TemplateRef hsText;
    Ref<GameObject> newHSText;
    Ref<GameObject> inGameCanvas;
    bool hsTextInst = false;
    Ref<GameObject> clickPlayAudio, envPlayMusic, gameOverPlayAudio, powerUpPlayAudio,
        sideHitPlayAudio;
    Ref<GameObject> x2CoinObj, hsShow;
    Ref<GameObject> noInternet2xCoin, noInternetRevive;
    // The revive offer's video button: off while offline or while a video is on its way.
    Ref<GameObject> reviveButton;
    // The first-run tutorial: a pointing cursor, a highlighted zone and a hint line.
    TemplateRef cursor;
    Ref<GameObject> newCursor;
    bool cursorOn = false;
    TemplateRef greenTouchBox, blueTouchBox, pinkTouchBox, orangeTouchBox;
    Ref<GameObject> newGreenTouchBox, newBlueTouchBox, newPinkTouchBox, newOrangeTouchBox;
    TemplateRef tutorialText;
    Ref<GameObject> newTutorialT;
    int tutBoxNo = 0;

    void fields(FieldBinder& f) override;
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;

    void PauseGame();
    void ResumeGame();
    void RestartGame();
    void ExitGameToMenu();
    void GameFinishMenu();
    void ReviveThePlayer();
    void RequestRewVideo1();
    void CollectButton();
    void Collect2XButton();
    void InterestitialAdShow();
    void TutorialVisit();

    // The count-up step for a remaining difference d >= 1.
    static int countUpStep(int d);

private:
    Routine CountTimer(int timer);
    void tutorialStep();
    void tutorialSetUp();
    void deathCheck();
    void newBestNotice();
    void publishState();
    void videoButtons();
    void endSlowRestart();
    // Playing, SlowRestart (from a revive until a touch, a pause or a resume) or GameOver (the
    // results are up). The pause menu and the revive offer come from the shared pause and
    // death flags, which other parts set and read.
    RunState phase_ = RunState::Playing;
    bool doubleCollected_ = false; // this run's double collect is waiting for its video
    bool gameOverSoundPlayed_ = false;
    unsigned reviveVideo_ = 0;  // the ticket of the revive's video
    bool collect2xLive_ = true; // online when the results buttons came up
};

} // namespace hd
