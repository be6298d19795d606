// Sound: a source's playing state follows the clock, its pitch and its object, the same with a
// device as without one; scenes set sources and clip fields; the game's clips are clean.
#include "fx/sounds.h"
#include "media/audio.h"
#include "media/wav.h"
#include "test_support.h"
#include "world/app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

namespace hd {
namespace {

constexpr float kStep = 0.01f;

AudioClip sineClip(float seconds, float hz = 440) {
    std::vector<float> s(static_cast<size_t>(seconds * kSoundRate));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = 0.5f * std::sin(6.2831853f * hz * static_cast<float>(i) / kSoundRate);
    return AudioClip::fromFloat(s, kSoundRate);
}

class Speaker : public Behaviour {
public:
    ClipRef hit;
    std::vector<ClipRef> steps;
    void fields(FieldBinder& f) override {
        f("hit", hit);
        f("steps", steps);
    }
};

// Every case runs with the device and without it: the answers must not differ.
struct Sound : ::testing::TestWithParam<bool> {
    test::TempAssets assets;
    std::unique_ptr<App> app;
    ClipRef second; // one second long

    void SetUp() override {
        audio::setDeviceAllowed(GetParam());
        AppConfig cfg;
        cfg.assetsDir = assets.root;
        app = std::make_unique<App>(cfg);
        app->registry().add<Speaker>("Speaker");
        second = app->clips().add("second", sineClip(1));
        app->clips().add("blip", sineClip(0.1f, 880));
    }
    void TearDown() override {
        app.reset();
        audio::setDeviceAllowed(true);
    }
    AudioSource& source(GameObject* parent = nullptr) {
        AudioSource& a = app->createObject("Speaker", parent).addAudio();
        a.clip = second;
        return a;
    }
    // Steps frames until `seconds` of unscaled time have passed since `from`.
    void until(double from, double seconds, float step = kStep) {
        while (app->time().unscaledTime() - from < seconds - 1e-6)
            app->frame(step);
    }
    void run(double seconds) { until(app->time().unscaledTime(), seconds); }
};

// Under CTest the null driver stands in for a sound card, so the device cases really play.
TEST_P(Sound, TheDeviceOpensOnlyWhenAllowed) {
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (GetParam() && !(drivers && std::string(drivers) == "null"))
        GTEST_SKIP() << "not run with ALSOFT_DRIVERS=null";
    EXPECT_EQ(audio::deviceReady(), GetParam());
}

TEST_P(Sound, PlayingLastsTheClipsLengthOverItsPitch) {
    struct Check {
        double at;
        bool playing;
    };
    struct Case {
        const char* name;
        float pitch;
        bool loop;
        double changeAt; // when the pitch becomes newPitch (< 0: never)
        float newPitch;
        std::vector<Check> checks;
        float frame = kStep; // after the change
    } cases[] = {
        {"at pitch 1", 1, false, -1, 0, {{0, true}, {0.95, true}, {1.05, false}}},
        {"at pitch 2", 2, false, -1, 0, {{0.45, true}, {0.55, false}}},
        {"at half pitch", 0.5f, false, -1, 0, {{1.95, true}, {2.05, false}}},
        {"pitched up to 3 a quarter in", 1, false, 0.25, 3, {{0.45, true}, {0.55, false}}},
        {"pitched down to 0.5 half way", 1, false, 0.5, 0.5f, {{1.45, true}, {1.55, false}}},
        // The change counts from when it was made, not from the end of the next frame.
        {"pitched up to 3, then one long frame", 1, false, 0.25, 3, {{0.55, false}}, 0.3f},
        {"looping", 2, true, -1, 0, {{0.55, true}, {10, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioSource& a = source();
        a.pitch = c.pitch;
        a.loop = c.loop;
        a.play();
        double start = app->time().unscaledTime();
        bool changed = c.changeAt < 0;
        for (const Check& k : c.checks) {
            if (!changed && c.changeAt < k.at) {
                until(start, c.changeAt);
                a.pitch = c.newPitch;
                changed = true;
            }
            until(start, k.at, changed ? c.frame : kStep);
            EXPECT_EQ(a.isPlaying(), k.playing) << "at " << k.at << " s";
        }
        app->destroy(a.gameObject());
    }
}

TEST_P(Sound, StopDisableAndReplay) {
    AudioSource& a = source();
    a.play();
    run(0.3);
    a.stop();
    EXPECT_FALSE(a.isPlaying());

    a.play();
    a.enabled = false;
    EXPECT_FALSE(a.isPlaying()) << "disabling silences at once";
    run(0.1);
    a.enabled = true;
    EXPECT_FALSE(a.isPlaying()) << "and enabling again does not bring it back";
    a.enabled = false;
    a.play();
    a.enabled = true;
    EXPECT_FALSE(a.isPlaying()) << "a disabled source does not start";

    a.play();
    run(0.8);
    a.play(); // from the top
    run(0.9);
    EXPECT_TRUE(a.isPlaying());
    run(0.2);
    EXPECT_FALSE(a.isPlaying());
}

// Clips are made on the start-up workers while the frame thread plays others: a clip made
// and dropped over there must leave the device's buffers alone (the thread sanitizer build
// sees any touch; a plain build may crash on a map being rehashed).
TEST_P(Sound, ClipsMadeAndDroppedOnAnotherThreadLeaveTheDeviceAlone) {
    std::atomic<bool> stop{false};
    std::thread maker([&] {
        while (!stop)
            (void)sineClip(0.01f);
    });
    for (int i = 0; i < 40; ++i) {
        // Each a new clip, so the device makes a buffer for it as it plays.
        AudioSource& a = source();
        a.clip = app->clips().add("fresh" + std::to_string(i), sineClip(0.02f, 300.f + i));
        a.play();
        app->frame(kStep);
    }
    stop = true;
    maker.join();
    run(0.1);
}

TEST_P(Sound, ALoopSwitchedOffEndsWithThePassItIsIn) {
    AudioSource& a = source();
    a.loop = true;
    a.play();
    run(2.3);
    a.loop = false;
    run(0.6);
    EXPECT_TRUE(a.isPlaying());
    run(0.2);
    EXPECT_FALSE(a.isPlaying());
}

TEST_P(Sound, HiddenOrDestroyedObjectsFallSilent) {
    GameObject& parent = app->createObject("Parent");
    AudioSource& a = source(&parent);
    a.loop = true;
    a.play();
    app->frame(kStep);
    parent.setActive(false);
    EXPECT_FALSE(a.isPlaying());
    parent.setActive(true);
    EXPECT_FALSE(a.isPlaying()) << "stopped, not paused";
    parent.setActive(false);
    a.play();
    parent.setActive(true);
    EXPECT_FALSE(a.isPlaying()) << "a hidden source does not start";

    a.play();
    app->destroy(parent);
    EXPECT_FALSE(a.isPlaying());
    app->frame(kStep); // frees both objects and their source
    EXPECT_EQ(app->objectCount(), 0u);
}

TEST_P(Sound, PlayOnAwakeStartsOnTheObjectsFirstFrame) {
    AudioSource& now = source();
    now.playOnAwake = true;
    AudioSource& later = source();
    later.playOnAwake = true;
    later.gameObject().setActive(false);
    EXPECT_FALSE(now.isPlaying());
    app->frame(kStep);
    EXPECT_TRUE(now.isPlaying());
    EXPECT_FALSE(later.isPlaying()) << "a hidden object has not had its first frame";
    later.gameObject().setActive(true);
    app->frame(kStep);
    EXPECT_TRUE(later.isPlaying());
    run(1);
    EXPECT_FALSE(now.isPlaying());
    app->frame(kStep);
    EXPECT_FALSE(now.isPlaying()) << "it plays on awake once, not again";
}

TEST_P(Sound, AppPauseHoldsSoundsWhereTheyAre) {
    AudioSource& a = source();
    a.play();
    run(0.5);
    app->pause(true);
    run(3);
    EXPECT_TRUE(a.isPlaying());
    AudioSource& b = source();
    b.clip = app->clips().find("blip");
    b.play(); // started while paused: waits for the app to come back
    run(0.5);
    app->pause(false);
    EXPECT_TRUE(b.isPlaying());
    run(0.4);
    EXPECT_TRUE(a.isPlaying());
    EXPECT_FALSE(b.isPlaying());
    run(0.2);
    EXPECT_FALSE(a.isPlaying());
}

TEST_P(Sound, ScenesSetSourcesAndClipFields) {
    assets.write("scenes/hall.json", R"({"objects": [
        {"name": "Music", "audio": {"clip": "second", "volume": 0.5, "pitch": 1.5, "loop": true,
                                    "playOnAwake": true, "enabled": true}},
        {"name": "Quiet", "audio": {"enabled": false}},
        {"name": "Talker", "behaviours": [{"type": "Speaker",
                                           "fields": {"hit": "blip", "steps": ["second", "blip"]}}]}]})");
    app->loadSceneNow("hall");
    AudioSource* music = app->find("Music")->audio();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->clip, second);
    EXPECT_EQ(music->volume, 0.5f);
    EXPECT_EQ(music->pitch, 1.5f);
    EXPECT_TRUE(music->loop);
    EXPECT_FALSE(app->find("Quiet")->audio()->enabled);
    auto* talker = app->find("Talker")->behaviour<Speaker>();
    ClipRef blip = app->clips().find("blip");
    EXPECT_EQ(talker->hit, blip);
    EXPECT_EQ(talker->steps, (std::vector<ClipRef>{second, blip}));
    EXPECT_FALSE(music->isPlaying());
    app->frame(kStep);
    EXPECT_TRUE(music->isPlaying());
}

TEST_P(Sound, BadSoundDataNamesTheObjectAndTheKey) {
    struct Case {
        const char* object;
        const char* message;
    } cases[] = {
        {R"({"name": "S", "audio": {"clip": "nope"}})", "S: audio: clip: unknown clip 'nope'"},
        {R"({"name": "S", "audio": {"clip": "blip", "volumes": 1}})",
         "S: audio: unknown key 'volumes'"},
        {R"({"name": "S", "audio": {"volume": "loud"}})", "S: audio: volume: expected a number"},
        {R"({"name": "S", "audio": {"pitch": -1}})",
         "S: audio: pitch: expected a number from 0 to 16, got -1"},
        {R"({"name": "S", "audio": {"loop": 1}})", "S: audio: loop: expected true or false"},
        {R"({"name": "S", "audio": "blip"})", "S: audio: expected an object"},
        {R"({"name": "S", "behaviours": [{"type": "Speaker", "fields": {"steps": ["gone"]}}]})",
         "field 'steps': unknown clip 'gone'"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        std::string name = "bad" + std::to_string(n++); // scenes are cached by name
        assets.write("scenes/" + name + ".json", std::string(R"({"objects": [)") + c.object + "]}");
        try {
            app->loadSceneNow(name);
            ADD_FAILURE() << "loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(name + ".json"), std::string::npos) << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Audio, Sound, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Device" : "NoDevice"; });

// ---- the game's clips ----

struct GameSounds : ::testing::Test {
    static const std::vector<NamedClip>& clips() {
        static const std::vector<NamedClip> made = synthGameSounds();
        return made;
    }
    static const AudioClip& clip(const std::string& name) {
        for (const NamedClip& c : clips())
            if (c.name == name) return c.clip;
        throw std::runtime_error("no clip " + name);
    }
};

TEST_F(GameSounds, EachIsThereShortAudibleAndFadesInAndOut) {
    struct Case {
        const char* name;
        float shortest, longest; // seconds
        bool loop;
    } cases[] = {
        {"coin", 0.1f, 0.6f, false},     {"wall_hit", 0.03f, 0.3f, false},
        {"power_up", 0.3f, 1.5f, false}, {"slide", 0.1f, 0.6f, false},
        {"hscore", 0.3f, 1.5f, false},   {"game_over", 0.5f, 2.5f, false},
        {"click", 0.01f, 0.1f, false},   {"music", 2, 12, true},
    };
    auto app = makeGameApp(1, {540, 960});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AudioClip* a = app->clips().clip(app->clips().find(c.name));
        ASSERT_NE(a, nullptr) << "registered by the game";
        EXPECT_EQ(a->sampleRate(), 44100);
        EXPECT_GE(a->duration(), c.shortest);
        EXPECT_LE(a->duration(), c.longest);
        float peak = 0;
        for (int16_t s : a->samples())
            peak = std::max(peak, std::abs(static_cast<float>(s)) / 32767.f);
        EXPECT_GT(peak, 0.3f) << "audible";
        EXPECT_LT(peak, 0.95f) << "room left before clipping";
        // A sound that starts or ends away from zero starts or ends with a click; a loop only
        // ends when stopped, and then the device's own fade-out applies.
        EXPECT_LT(std::abs(a->sample(0)), 0.01f);
        if (!c.loop) {
            EXPECT_LT(std::abs(a->sample(a->size() - 1)), 0.01f);
        }
    }
}

// A jump in a smooth signal stands out in its second difference (its bend): a tone's is
// small, a jump's is the whole jump. Each clip is read round in a circle, as the music loops:
// its end joins its start like any other two samples.
TEST_F(GameSounds, NothingJumpsNotEvenAtTheMusicsLoopPoint) {
    for (const NamedClip& c : clips()) {
        SCOPED_TRACE(c.name);
        const AudioClip& a = c.clip;
        size_t n = a.size();
        std::vector<float> bends(n);
        for (size_t i = 0; i < n; ++i)
            bends[i] =
                std::abs(a.sample((i + n - 1) % n) - 2 * a.sample(i) + a.sample((i + 1) % n));
        size_t worst = std::max_element(bends.begin(), bends.end()) - bends.begin();
        float largest = bends[worst];
        std::nth_element(bends.begin(), bends.begin() + n * 999 / 1000, bends.end());
        EXPECT_LE(largest, 2.5f * bends[n * 999 / 1000]) << "a click at sample " << worst;
    }

    // Nor a gap: the music runs on over the loop point as loud as elsewhere.
    const AudioClip& m = clip("music");
    auto rms = [&](size_t from, size_t count) {
        double sum = 0;
        for (size_t i = from; i < from + count; ++i)
            sum += m.sample(i) * m.sample(i);
        return std::sqrt(sum / static_cast<double>(count));
    };
    size_t n = m.size(), window = 44100 / 20;
    double overall = rms(0, n);
    EXPECT_GT(rms(n - window, window), 0.3 * overall);
    EXPECT_GT(rms(0, window), 0.3 * overall);
}

TEST(Wav, HeaderThenLittleEndianSamples) {
    std::vector<uint8_t> wav = encodeWav(AudioClip({1, -2, 0x1234}, 22050));
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[24] | wav[25] << 8 | wav[26] << 16, 22050);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(wav[40], 6);
    std::vector<uint8_t> samples(wav.begin() + 44, wav.end());
    EXPECT_EQ(samples, (std::vector<uint8_t>{1, 0, 0xFE, 0xFF, 0x34, 0x12}));
}

// For listening: --gtest_also_run_disabled_tests --gtest_filter='*Wav*Listen*' writes every
// clip to $HUEDROP_SOUND_DIR (or /tmp).
TEST_F(GameSounds, DISABLED_WriteWavFilesToListenTo) {
    const char* dir = std::getenv("HUEDROP_SOUND_DIR");
    std::string root = dir && *dir ? dir : "/tmp";
    for (const NamedClip& c : clips()) {
        std::vector<uint8_t> wav = encodeWav(c.clip);
        std::string path = root + "/huedrop-" + c.name + ".wav";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(wav.data()),
                   static_cast<std::streamsize>(wav.size()));
        std::printf("%s\n", path.c_str());
    }
}

} // namespace
} // namespace hd
