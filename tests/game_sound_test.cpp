// The run's sounds: the music's pitch ladder and its stop at game over, the wall click and
// its silence after a blade death, the power-up chime once per pick-up, the slide restarted.
#include "fx/audio_ball_wall_script.h"
#include "fx/ball_slide_audio.h"
#include "fx/env_sound_manager.h"
#include "fx/power_up_ssc.h"
#include "media/audio.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hd {
namespace {

using test::kFrame;

TEST(MusicPitch, FollowsTheLadderAtEveryBandEdge) {
    const struct {
        int depth;
        float pitch;
    } cases[] = {
        {-5, 1.30f},  {0, 1.30f},   {9, 1.30f},   {10, 1.33f},  {29, 1.36f},  {30, 1.36f},
        {40, 1.39f},  {99, 1.54f},  {100, 1.53f}, {199, 1.44f}, {200, 1.47f}, {299, 1.74f},
        {300, 1.73f}, {399, 1.64f}, {400, 1.67f}, {499, 1.94f}, {500, 2.00f}, {10000, 2.00f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(envSoundManager::pitchAt(c.depth), c.pitch) << "depth " << c.depth;
}

// One object with an audio source that one sound behaviour plays.
struct RunSound : ::testing::Test {
    App app;
    SharedState& shared = app.context<SharedState>();
    ClipRef clip;
    GameObject& speaker = app.createObject("Speaker");
    AudioSource& source = speaker.addAudio();

    void SetUp() override {
        audio::setDeviceAllowed(false);
        std::vector<float> second(44100, 0.1f);
        clip = app.clips().add("second", AudioClip::fromFloat(second, 44100));
    }
    void TearDown() override { audio::setDeviceAllowed(true); }
    powerUpSsc& chime() {
        auto& p = app.addBehaviour<powerUpSsc>(app.createObject("PowerUp"));
        p.powerUpSource = speaker.ref();
        p.powerUpClip = clip;
        return p;
    }
};

TEST_F(RunSound, MusicTakesItsPitchFromTheDepthAndStopsForGoodAtGameOver) {
    auto& m = app.addBehaviour<envSoundManager>(app.createObject("Music"));
    m.envSource = speaker.ref();
    m.envClip = clip;
    source.loop = true;
    source.playOnAwake = true;
    shared.scoreManager.scoreObtained = 150;
    app.frame(kFrame);
    EXPECT_EQ(source.clip, clip);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.pitch, 1.48f);

    shared.switchPauseMenu.gameOver = true;
    shared.scoreManager.scoreObtained = 520;
    app.frame(kFrame);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FLOAT_EQ(source.pitch, 2.0f) << "the pitch follows the depth while stopped too";
    shared.switchPauseMenu.gameOver = false;
    test::frames(app, 3);
    EXPECT_FALSE(source.isPlaying()) << "nothing starts it again in this scene";
}

TEST_F(RunSound, WallClickPlaysOnAHitUnlessABladeKilledTheBall) {
    auto& w = app.addBehaviour<audioBallWallScript>(app.createObject("SideHit"));
    w.ballStairSource = speaker.ref();
    w.ballStairClip = clip;
    app.frame(kFrame);
    EXPECT_FALSE(source.isPlaying()) << "no hit, no click";

    shared.player.ballStairCollision = true;
    app.frame(kFrame);
    EXPECT_TRUE(source.isPlaying());

    shared.blade.playerDeath = true; // a blade death silences a click that is still ringing
    app.frame(kFrame);
    EXPECT_FALSE(source.isPlaying());
    app.frame(kFrame);
    EXPECT_FALSE(source.isPlaying()) << "and the next hits too, while the flag stands";

    shared.blade.playerDeath = false; // e.g. a spike-man death leaves the flag down
    app.frame(kFrame);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(RunSound, PowerUpChimesOnceForEachPickUp) {
    chime();
    auto& flags = shared.powerUpSsc;
    flags.alreadyPlayedMagnet = true; // left over from a run that ended mid-magnet
    shared.powerUpMagnet.soundHelper = 1;
    app.frame(kFrame);
    EXPECT_TRUE(source.isPlaying()) << "the scene's first frame re-arms the magnet chime";
    EXPECT_TRUE(flags.alreadyPlayedMagnet);

    source.stop();
    test::frames(app, 5);
    EXPECT_FALSE(source.isPlaying()) << "once per pick-up, not every frame";

    // A multiplier picked up while the magnet runs chimes for itself.
    shared.doubleCoinPower.soundHelper = 1;
    app.frame(kFrame);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(flags.alreadyPlayedCoin);

    // An end (helper back to 0) re-arms; the pick-up clears the flag too, and the next chimes.
    source.stop();
    shared.doubleCoinPower.soundHelper = 0;
    app.frame(kFrame);
    EXPECT_FALSE(flags.alreadyPlayedCoin);
    shared.doubleCoinPower.soundHelper = 1;
    app.frame(kFrame);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(RunSound, AlreadyPlayedCoinIsNotReArmedByANewScene) {
    shared.powerUpSsc.alreadyPlayedCoin = true;
    shared.doubleCoinPower.soundHelper = 1;
    chime();
    app.frame(kFrame);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(RunSound, SlideRestartsEveryFrame) {
    auto& s = app.addBehaviour<ballSlideAudio>(app.createObject("Slide"));
    s.ballSlideSource = speaker.ref();
    s.ballSlideClip = clip;
    source.loop = false;
    // The clip lasts a second; restarted every frame, it is still playing after two.
    test::frames(app, 120);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(source.clip, clip);
}

} // namespace
} // namespace hd
