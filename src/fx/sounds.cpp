#include "fx/sounds.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace hd {
namespace {

constexpr double kTau = 6.283185307179586;
constexpr float kRate = kSoundRate;

float midiHz(int note) {
    return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f);
}

float smooth(float x) {
    x = std::clamp(x, 0.f, 1.f);
    return x * x * (3 - 2 * x);
}

// One turn of a sine read with linear interpolation: std::sin for every sample of every
// partial would eat most of the start-up budget.
class SineTable {
public:
    static constexpr int kSize = 2048;
    SineTable() {
        for (int i = 0; i <= kSize; ++i)
            v_[i] = static_cast<float>(std::sin(kTau * i / kSize));
    }
    float at(float turns) const { // 0 <= turns < 1
        float x = turns * kSize;
        int i = static_cast<int>(x);
        return v_[i] + (v_[i + 1] - v_[i]) * (x - static_cast<float>(i));
    }

private:
    float v_[kSize + 1];
};

const SineTable& sine() {
    static const SineTable table;
    return table;
}

// The same noise on every machine and every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : s_(seed) {}
    float next() { // -1..1
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_) / 2147483648.f - 1.f;
    }

private:
    uint32_t s_;
};

// Notes are mixed into a buffer. A looping one wraps whatever runs past its end round to its
// start, so the last bar's tails ring on into the first as if the music had always played:
// the loop point is as smooth as any other moment.
class Mix {
public:
    Mix(double seconds, bool loop)
        : s_(static_cast<size_t>(std::lround(seconds * kRate)), 0.f), loop_(loop) {}

    void add(size_t i, float v) {
        if (i >= s_.size()) {
            if (!loop_) return;
            i %= s_.size();
        }
        s_[i] += v;
    }
    void add(size_t first, const std::vector<float>& v) {
        size_t n = s_.size();
        float* out = s_.data();
        for (size_t i = 0; i < v.size();) {
            size_t at = first + i;
            if (at >= n) {
                if (!loop_) return;
                at %= n;
            }
            size_t run = std::min(v.size() - i, n - at); // up to the end of the buffer
            for (size_t k = 0; k < run; ++k)
                out[at + k] += v[i + k];
            i += run;
        }
    }

    // Mixes in another buffer of the same length, `delay` seconds later: an echo.
    void echo(const Mix& from, double delay, float gain) {
        size_t d = static_cast<size_t>(std::lround(delay * kRate));
        for (size_t i = 0; i < from.s_.size(); ++i)
            add(i + d, gain * from.s_[i]);
    }

    // A loop may begin anywhere in its period. Begin it at the quietest point of the moments
    // before the downbeat, so that starting it out of silence makes no click either.
    void startQuietly(double within) {
        size_t n = s_.size(), best = 0;
        float quietest = 1e9f;
        for (size_t i = n - static_cast<size_t>(within * kRate); i < n; ++i) {
            float next = s_[(i + 1) % n];
            float loudness = std::abs(s_[i]) + std::abs(next - s_[i]);
            if (loudness < quietest) {
                quietest = loudness;
                best = i;
            }
        }
        std::rotate(s_.begin(), s_.begin() + static_cast<std::ptrdiff_t>(best), s_.end());
    }

    // Scaled so the loudest sample reaches `peak`.
    AudioClip clip(float peak) {
        float top = 0;
        for (float v : s_)
            top = std::max(top, std::abs(v));
        if (top > 0)
            for (float& v : s_)
                v *= peak / top;
        return AudioClip::fromFloat(s_, kSoundRate);
    }

private:
    std::vector<float> s_;
    bool loop_;
};

struct Partial {
    float ratio = 1; // of the note's frequency
    float gain = 1;
    float life = 1; // of the note's decay time: a bell's upper partials die first
};

struct Note {
    double at = 0;       // seconds into the clip
    double length = 0.1; // seconds, release included
    float hz = 440;
    float glide = 0; // semitones the pitch slides over the note
    float gain = 1;
    float attack = 0.004f;
    float decay = 0; // time constant of the fall after the attack; 0 holds the level
    float release = 0.02f;
    float vibratoHz = 0;
    float vibrato = 0; // depth, a fraction of the frequency
};

// Fades the note in over its attack and out over its release, so nothing starts or stops with
// a jump (a jump is a click).
void shape(std::vector<float>& wave, const Note& n) {
    size_t count = wave.size();
    size_t attack = std::min(count, static_cast<size_t>(std::max(1.f, n.attack * kRate)));
    size_t release = std::min(count, static_cast<size_t>(std::max(1.f, n.release * kRate)));
    for (size_t i = 0; i < attack; ++i)
        wave[i] *= smooth(static_cast<float>(i) / static_cast<float>(attack));
    for (size_t i = count - release; i < count; ++i)
        wave[i] *= smooth(static_cast<float>(count - i) / static_cast<float>(release));
}

void tone(Mix& mix, const Note& n, std::initializer_list<Partial> partials) {
    size_t count = static_cast<size_t>(std::lround(n.length * kRate));
    std::vector<float> wave(count, 0.f);
    float* w = wave.data();
    bool steady = n.glide == 0 && n.vibrato <= 0;
    // A gliding or wavering note: how far its phase moves each sample, in turns.
    std::vector<float> step;
    if (!steady) {
        const SineTable& sin = sine();
        step.resize(count);
        float glide = std::pow(2.f, n.glide / 12 / static_cast<float>(count)); // a sample's share
        float hz = n.hz, vibratoPhase = 0;
        for (size_t i = 0; i < count; ++i) {
            step[i] = hz * (1 + n.vibrato * sin.at(vibratoPhase)) / kRate;
            vibratoPhase += n.vibratoHz / kRate;
            if (vibratoPhase >= 1) vibratoPhase -= 1;
            hz *= glide;
        }
    }
    float top = n.hz * std::pow(2.f, std::max(0.f, n.glide) / 12) * (1 + n.vibrato);
    for (const Partial& p : partials) {
        // Partials past the Nyquist limit would fold back as noise.
        if (p.ratio * top >= 0.45f * kRate) continue;
        double fall = n.decay > 0 ? std::exp(-1.0 / (n.decay * p.life * kRate)) : 1.0;
        float gain = n.gain * p.gain;
        if (steady) {
            // A point turning, and shrinking as the note decays, by the same step each sample:
            // a complex multiply, no sine. Four points a sample apart, each stepping four
            // samples, make four independent chains the processor can overlap.
            double turn = kTau * n.hz * p.ratio / kRate;
            double re[4], im[4];
            for (int j = 0; j < 4; ++j) {
                double r = std::pow(fall, j);
                re[j] = r * std::cos(j * turn);
                im[j] = r * std::sin(j * turn);
            }
            double r4 = std::pow(fall, 4);
            double a = r4 * std::cos(4 * turn), b = r4 * std::sin(4 * turn);
            auto turnOn = [&](size_t i, int j) {
                w[i] += gain * static_cast<float>(im[j]);
                double next = re[j] * a - im[j] * b;
                im[j] = re[j] * b + im[j] * a;
                re[j] = next;
            };
            size_t i = 0;
            for (; i + 4 <= count; i += 4)
                for (int j = 0; j < 4; ++j)
                    turnOn(i + j, j);
            for (int j = 0; i < count; ++i, ++j)
                turnOn(i, j);
        } else {
            const SineTable& sin = sine();
            const float* st = step.data();
            float phase = 0, level = 1, f = static_cast<float>(fall);
            for (size_t i = 0; i < count; ++i) {
                w[i] += gain * level * sin.at(phase);
                level *= f;
                phase += st[i] * p.ratio; // under 0.45 a sample, so one wrap is enough
                if (phase >= 1) phase -= 1;
            }
        }
    }
    shape(wave, n);
    mix.add(static_cast<size_t>(std::lround(n.at * kRate)), wave);
}

struct Swish {
    double at = 0;
    double length = 0.1;
    float fromHz = 500; // the band's centre moves from here to its peak and on
    float peakHz = 2000;
    float toHz = 1000;
    float peakAt = 0.3f; // of the length: where the band and the loudness peak
    float gain = 1;
    float q = 1;
};

// Noise through a band-pass filter whose centre sweeps: air moving past.
void swish(Mix& mix, Noise& noise, const Swish& s) {
    size_t first = static_cast<size_t>(std::lround(s.at * kRate));
    size_t count = static_cast<size_t>(std::lround(s.length * kRate));
    const SineTable& sin = sine();
    // Two state-variable band-passes in a row: one alone lets too much hiss through above.
    float low[2] = {0, 0}, band[2] = {0, 0};
    for (size_t i = 0; i < count; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(count);
        float hz, env;
        if (t < s.peakAt) {
            hz = s.fromHz * std::pow(s.peakHz / s.fromHz, t / s.peakAt);
            env = smooth(t / s.peakAt);
        } else {
            float u = (t - s.peakAt) / (1 - s.peakAt);
            hz = s.peakHz * std::pow(s.toHz / s.peakHz, u);
            env = smooth(1 - u);
        }
        // Stable while the centre stays under a sixth of the rate.
        float f = 2 * sin.at(hz / kRate / 2);
        float in = noise.next();
        for (int k = 0; k < 2; ++k) {
            float high = in - low[k] - band[k] / s.q;
            band[k] += f * high;
            low[k] += f * band[k];
            in = band[k];
        }
        mix.add(first + i, s.gain * env * in);
    }
}

// ---------------------------------------------------------------------------------------------
// The sounds

// Notes one after another, `gap` seconds apart, shaped like `note`; the last one like `last`.
void phrase(Mix& m, std::initializer_list<int> notes, double gap, Note note, Note last,
            std::initializer_list<Partial> voice) {
    double at = 0;
    for (const int* k = notes.begin(); k != notes.end(); ++k, at += gap) {
        Note n = k + 1 == notes.end() ? last : note;
        n.at = at;
        n.hz = midiHz(*k);
        tone(m, n, voice);
    }
}

AudioClip coin() {
    Mix m(0.42, false);
    phrase(m, {83, 88}, 0.075, // B, then up to E
           {.length = 0.085, .attack = 0.002f, .decay = 0.2f, .release = 0.012f},
           {.length = 0.34, .attack = 0.002f, .decay = 0.11f, .release = 0.06f},
           {{1, 1}, {2, 0.35f, 0.6f}, {3, 0.22f, 0.5f}, {4, 0.1f, 0.4f}, {5, 0.06f, 0.3f}});
    return m.clip(0.7f);
}

AudioClip wallHit() {
    Mix m(0.14, false);
    tone(m,
         {.at = 0,
          .length = 0.13,
          .hz = 210,
          .glide = -8,
          .attack = 0.0015f,
          .decay = 0.03f,
          .release = 0.03f},
         {{1, 1}, {2.3f, 0.3f, 0.4f}, {3.9f, 0.12f, 0.25f}});
    Noise noise(7);
    swish(m, noise,
          {.length = 0.015, .fromHz = 2500, .peakHz = 1800, .toHz = 900, .gain = 0.6f, .q = 0.9f});
    return m.clip(0.55f);
}

AudioClip powerUp() {
    Mix m(0.95, false);
    phrase(m, {72, 76, 79, 84, 88}, 0.06, // C major, climbing
           {.length = 0.7, .gain = 0.8f, .attack = 0.003f, .decay = 0.16f, .release = 0.2f},
           {.length = 0.71, .attack = 0.003f, .decay = 0.35f, .release = 0.2f},
           {{1, 1}, {2, 0.2f, 0.5f}, {2.76f, 0.16f, 0.35f}, {5.4f, 0.05f, 0.2f}}); // a bell
    tone(m,
         {.length = 0.4, .hz = 330, .glide = 24, .gain = 0.25f, .attack = 0.08f, .release = 0.15f},
         {{1, 1}});
    return m.clip(0.65f);
}

AudioClip slide() {
    Mix m(0.32, false);
    Noise noise(11);
    swish(m, noise, {.length = 0.32, .fromHz = 500, .peakHz = 2600, .toHz = 1100, .q = 1.4f});
    return m.clip(0.4f);
}

AudioClip highScore() {
    Mix m(0.8, false);
    phrase(m, {72, 76, 79}, 0.1, // C, E, G
           {.length = 0.16, .attack = 0.004f, .decay = 0.25f, .release = 0.05f},
           {.length = 0.6,
            .attack = 0.004f,
            .decay = 0.45f,
            .release = 0.25f,
            .vibratoHz = 6,
            .vibrato = 0.004f},
           {{1, 1}, {2, 0.3f, 0.6f}, {3, 0.12f, 0.4f}});
    // A sparkle an octave above the held note.
    tone(m,
         {.at = 0.2,
          .length = 0.5,
          .hz = midiHz(91),
          .gain = 0.2f,
          .attack = 0.01f,
          .decay = 0.2f,
          .release = 0.2f},
         {{1, 1}});
    return m.clip(0.65f);
}

AudioClip gameOver() {
    Mix m(1.5, false);
    phrase(m, {76, 72, 69, 64}, 0.2, // A minor, falling
           {.length = 0.26, .attack = 0.006f, .decay = 0.5f, .release = 0.06f},
           {.length = 0.9,
            .glide = -1,
            .attack = 0.006f,
            .decay = 0.6f,
            .release = 0.3f,
            .vibratoHz = 5,
            .vibrato = 0.006f}, // the last one wavers and sags a semitone
           {{1, 1}, {2, 0.15f, 0.8f}, {3, 0.11f, 0.7f}, {5, 0.04f, 0.5f}});
    return m.clip(0.6f);
}

AudioClip click() {
    Mix m(0.03, false);
    tone(m,
         {.at = 0,
          .length = 0.03,
          .hz = 1700,
          .glide = -6,
          .attack = 0.0006f,
          .decay = 0.006f,
          .release = 0.01f},
         {{1, 1}, {2.4f, 0.3f, 0.5f}});
    return m.clip(0.45f);
}

// Bass, a soft pad, a kick and an echoing arpeggio over A minor, F, C and G: four bars at
// 120 beats a minute. Only a few low harmonics anywhere, so at twice the pitch it is brighter,
// never shrill.
constexpr double kEighth = 0.25;
constexpr int kMusicBars = 4;
constexpr double kMusicSeconds = kMusicBars * 8 * kEighth;

AudioClip music() {
    constexpr double eighth = kEighth;
    constexpr int bars = kMusicBars;
    constexpr double barLength = 8 * eighth;
    struct Chord {
        int bass;
        std::array<int, 6> tones;
    };
    static constexpr Chord chords[bars] = {
        {45, {57, 60, 64, 69, 72, 76}}, // A minor
        {41, {53, 57, 60, 65, 69, 72}}, // F
        {48, {55, 60, 64, 67, 72, 76}}, // C
        {43, {55, 59, 62, 67, 71, 74}}, // G
    };
    static constexpr int arpOrder[8] = {1, 2, 3, 4, 5, 4, 3, 2};
    struct Hit {
        int eighth, semitones, eighths;
    };
    static constexpr Hit bassLine[] = {{0, 0, 3}, {3, 0, 1}, {4, 0, 2}, {6, 12, 1}, {7, 7, 1}};

    Mix mix(bars * barLength, true);
    Mix arp(bars * barLength, true);
    auto pluck = {Partial{1, 1}, Partial{2, 0.22f, 0.5f}, Partial{3, 0.07f, 0.3f}};
    auto bass = {Partial{1, 1}, Partial{2, 0.45f, 0.7f}, Partial{3, 0.15f, 0.5f}};
    auto pad = {Partial{1, 1}, Partial{1.004f, 0.8f}}; // the pair beats slowly, like a chorus
    for (int b = 0; b < bars; ++b) {
        double bar = b * barLength;
        const Chord& c = chords[b];
        for (int e = 0; e < 8; ++e)
            tone(arp,
                 {.at = bar + e * eighth,
                  .length = 0.7,
                  .hz = midiHz(c.tones[arpOrder[e]]),
                  .gain = e % 2 ? 0.22f : 0.3f,
                  .attack = 0.004f,
                  .decay = 0.28f,
                  .release = 0.15f},
                 pluck);
        for (const Hit& h : bassLine)
            tone(mix,
                 {.at = bar + h.eighth * eighth,
                  .length = h.eighths * eighth + 0.05,
                  .hz = midiHz(c.bass + h.semitones),
                  .gain = 0.45f,
                  .attack = 0.008f,
                  .decay = 0.6f,
                  .release = 0.06f},
                 bass);
        for (int k = 0; k < 3; ++k)
            tone(mix,
                 {.at = bar,
                  .length = barLength + 0.5,
                  .hz = midiHz(c.tones[k]),
                  .gain = 0.05f,
                  .attack = 0.35f,
                  .release = 0.6f},
                 pad);
        for (int e : {0, 4})
            tone(mix,
                 {.at = bar + e * eighth,
                  .length = 0.2,
                  .hz = 130,
                  .glide = -17,
                  .gain = 0.5f,
                  .attack = 0.002f,
                  .decay = 0.07f,
                  .release = 0.05f},
                 {{1, 1}});
    }
    mix.echo(arp, 0, 1);
    mix.echo(arp, 3 * eighth, 0.3f);
    mix.echo(arp, 6 * eighth, 0.1f);
    mix.startQuietly(0.02);
    return mix.clip(0.6f);
}

} // namespace

std::vector<SoundRecipe> gameSoundRecipes() {
    return {{"coin", coin},
            {"wall_hit", wallHit},
            {"power_up", powerUp},
            {"slide", slide},
            {"hscore", highScore},
            {"game_over", gameOver},
            {"click", click},
            // As long as its mix: the bars end to end.
            {"music", music, static_cast<size_t>(std::lround(kMusicSeconds * kRate))}};
}

std::vector<NamedClip> synthGameSounds() {
    std::vector<NamedClip> clips;
    for (const SoundRecipe& r : gameSoundRecipes())
        clips.push_back({r.name, r.make()});
    return clips;
}

} // namespace hd
