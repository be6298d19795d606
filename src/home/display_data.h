#pragma once
// The home screen: banked coins, gems and best depth; the home and settings panels and the
// slide between them; the sound, music, touch-helper and colour-symbol switches; the reset notice,
// the credits and the exit confirmation on the back key; the consent prompt and status, and the
// rating prompt.
#include "core/game_behaviour.h"

namespace hd {

class displayData : public GameBehaviour {
public:
    Ref<GameObject> totalCoinsDisplay, highScoreDisplay, totalGemsDisplay; // text widgets
    Ref<GameObject> exitPanel;
    bool pressedEscapeOnce = false;
    Ref<GameObject> homePanel, settingsPanel;
    int homeXPanel = 0, settingsXPanel = -600;
    bool isHomePanel = true;
    Ref<GameObject> resetNotice;
    Ref<GameObject> resetPanel; // asks before the reset button wipes the progress
    Ref<GameObject> audioButt;
    PictureRef audioOffSpr, audioOnSpr;
    Ref<GameObject> musicButt;
    PictureRef musicOffSpr, musicOnSpr;
    Ref<GameObject> envHomeMusic, clickHomeAudio;
    Ref<GameObject> touchHelperText, helperStatus; // text widgets
    Ref<GameObject> symbolsText, symbolsStatus;    // the colour-blind symbols' switch
    Ref<GameObject> creditsPanel;
    // The switches' state lines beside their buttons (set in the scene; may be absent).
    Ref<GameObject> audioStatus, musicStatus;
    // Consent: the settings' flip button label and status line (text widgets), the panel's
    // accept button, the panel, and the settings' consent section.
    Ref<GameObject> GDPRbuttText, okGDPRButt, GDPRPanel, statusGDPR, settGDPRPanel;
    // The rating prompt's frame and its two questions.
    Ref<GameObject> likeReviewPanel, likedPanel, reviewPanel;

    static constexpr int kRatingThreshold = 20;
    static constexpr int kAfterReview = -10000;

    void fields(FieldBinder& f) override;
    void handlers(HandlerBinder& h) override;
    void onFirstFrame() override;
    void onFrame() override;

    void shiftHomeToSett();
    void shiftSetttoHome();
    void AudioStatus();
    void MusicStatus();
    void TouchHelperSwitch();
    void ColourSymbolsSwitch();
    void IButtPressed();
    void CrossCloseCredits();
    void PressedYes();
    void PressedNo();
    void AskReset();
    void CloseReset();
    void ToggleGDPR(bool valueBool);
    void OkButtGDPRAccept();
    void GDPRButtStatus();
    void likeYesButt();
    void likeNoButt();
    void reviewYesButt();
    void reviewNoButt();

private:
    void showSwitches();
    void slidePanels(int dx);
    void showConsent();
    void answerRating(int counter, bool showReview);
    ImageWidget* audioImg = nullptr;
    ImageWidget* musicImg = nullptr;
    // The consent panel's box: Continue takes whatever it says, so refusing is one tap too.
    bool consentTicked_ = false;
};

} // namespace hd
