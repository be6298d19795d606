#include "media/audio.h"

#include "base/log.h"
#include "base/time.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <unordered_map>

namespace hd {

struct AudioClip::Data {
    std::vector<int16_t> pcm;
    int rate = 0;
    // Samples still being made elsewhere: how many is known, the samples are waited for.
    size_t length = 0;
    std::shared_ptr<Later<AudioClip>> making;
    // Set on the frame thread when the device makes a buffer of these samples. Clips are made
    // (and their temporaries dropped) on workers too, and those must never reach the device.
    mutable bool onDevice = false;

    size_t size() const { return making ? length : pcm.size(); }
    std::span<const int16_t> samples() const {
        return making ? making->get().samples() : std::span<const int16_t>(pcm);
    }
    ~Data();
};

namespace {

// Far beyond what the game asks for (the music tops out at 2), and inside what every OpenAL
// implementation accepts.
constexpr float kMaxPitch = 8;

float clampPitch(float p) {
    return p > 0 ? std::min(p, kMaxPitch) : 0; // NaN lands on 0 too
}
float clampVolume(float v) {
    return v > 0 ? v : 0;
}

// Sound backends complain on stderr when there is no sound card. Unless the player asked for
// the log, our own one line is all they should see.
class QuietStderr {
public:
    explicit QuietStderr(bool on) {
        if (!on) return;
        std::fflush(stderr);
        int null = ::open("/dev/null", O_WRONLY);
        if (null < 0) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0) ::dup2(null, STDERR_FILENO);
        ::close(null);
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

class Device;
Device* gLive = nullptr; // plain pointer: still readable while statics are torn down

// The process's one OpenAL device and context, its buffers (one per clip's samples) and a
// pool of sources. Everything runs on the frame thread.
class Device {
public:
    Device() { gLive = this; }
    ~Device() {
        close();
        gLive = nullptr;
    }
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool ready() {
        if (!tried_) open();
        return context_ != nullptr;
    }
    void allow(bool on) {
        if (allowed_ == on) return;
        allowed_ = on;
        close();
        tried_ = false;
    }
    // Counts openings, so a source can tell a name of a device closed since from a live one.
    uint64_t generation() const { return generation_; }

    ALuint buffer(const AudioClip::Data& d) {
        auto it = buffers_.find(&d);
        if (it != buffers_.end()) return it->second;
        ALuint b = 0;
        alGetError();
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return 0;
        std::span<const int16_t> pcm = d.samples();
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), d.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers_[&d] = b;
        d.onDevice = true;
        return b;
    }

    void forget(const AudioClip::Data& d) {
        auto it = buffers_.find(&d);
        if (it == buffers_.end()) return;
        // A sound left to finish may still hold it; a buffer in use cannot be deleted.
        for (auto s = draining_.begin(); s != draining_.end();) {
            ALint b = 0;
            alGetSourcei(*s, AL_BUFFER, &b);
            if (static_cast<ALuint>(b) == it->second) {
                recycle(*s);
                s = draining_.erase(s);
            } else {
                ++s;
            }
        }
        alDeleteBuffers(1, &it->second);
        buffers_.erase(it);
    }

    ALuint takeSource() {
        for (auto s = draining_.begin(); s != draining_.end();) {
            ALint state = AL_STOPPED;
            alGetSourcei(*s, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING) {
                recycle(*s);
                s = draining_.erase(s);
            } else {
                ++s;
            }
        }
        if (!free_.empty()) {
            ALuint s = free_.back();
            free_.pop_back();
            return s;
        }
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0; // every source busy: this sound stays silent
        // Centred on the listener: the game's sounds are not placed in the world.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        all_.push_back(s);
        return s;
    }

    // A sound that ran out by the clock is left to play its last few milliseconds, since the
    // device can lag the frame clock a little; cutting it could click.
    void giveBack(ALuint s, bool letFinish) {
        if (letFinish) {
            draining_.push_back(s);
        } else {
            recycle(s);
        }
    }

private:
    void open() {
        tried_ = true;
        if (!allowed_) return;
        {
            QuietStderr quiet(!log::enabled());
            device_ = alcOpenDevice(nullptr);
            if (device_) {
                context_ = alcCreateContext(device_, nullptr);
                if (context_ && !alcMakeContextCurrent(context_)) {
                    alcDestroyContext(context_);
                    context_ = nullptr;
                }
            }
        }
        if (!context_) {
            if (device_) alcCloseDevice(device_);
            device_ = nullptr;
            log::write("audio: no sound device; the game plays silently");
            return;
        }
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        log::write(std::string("audio: playing on ") + (name ? name : "the default device"));
    }

    void close() {
        if (context_) {
            for (ALuint s : all_)
                alSourceStop(s);
            if (!all_.empty()) alDeleteSources(static_cast<ALsizei>(all_.size()), all_.data());
            for (auto& entry : buffers_)
                alDeleteBuffers(1, &entry.second);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
        all_.clear();
        free_.clear();
        draining_.clear();
        buffers_.clear();
        ++generation_;
    }

    void recycle(ALuint s) {
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, 0);
        free_.push_back(s);
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool tried_ = false;
    bool allowed_ = true;
    uint64_t generation_ = 1;
    std::unordered_map<const AudioClip::Data*, ALuint> buffers_;
    std::vector<ALuint> all_;
    std::vector<ALuint> free_;
    std::vector<ALuint> draining_;
};

Device& device() {
    static Device d;
    return d;
}

} // namespace

AudioClip::Data::~Data() {
    if (onDevice && gLive) gLive->forget(*this);
}

// ---- clips ----

AudioClip::AudioClip(std::vector<int16_t> samples, int sampleRate)
    : data_(std::make_shared<Data>(Data{std::move(samples), sampleRate, 0, nullptr, false})) {}

AudioClip AudioClip::madeLater(size_t samples, int sampleRate,
                               std::shared_ptr<Later<AudioClip>> making) {
    AudioClip c;
    c.data_ = std::make_shared<Data>(Data{{}, sampleRate, samples, std::move(making), false});
    return c;
}

AudioClip AudioClip::fromFloat(std::span<const float> samples, int sampleRate) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float s = std::clamp(samples[i], -1.f, 1.f) * 32767.f;
        pcm[i] = static_cast<int16_t>(s + (s < 0 ? -0.5f : 0.5f)); // rounded, not truncated
    }
    return AudioClip(std::move(pcm), sampleRate);
}

size_t AudioClip::size() const {
    return data_ ? data_->size() : 0;
}

int AudioClip::sampleRate() const {
    return data_ ? data_->rate : 0;
}

std::span<const int16_t> AudioClip::samples() const {
    if (!data_) return {};
    return data_->samples();
}

float AudioClip::duration() const {
    int rate = sampleRate();
    return rate > 0 ? static_cast<float>(size()) / static_cast<float>(rate) : 0.f;
}

ClipRef ClipLibrary::add(const std::string& name, AudioClip clip) {
    return add(name, Later<AudioClip>::ready(std::move(clip)));
}

ClipRef ClipLibrary::add(const std::string& name, std::shared_ptr<Later<AudioClip>> making) {
    return {clips_.add(name, std::move(making))};
}

ClipRef ClipLibrary::find(const std::string& name) const {
    return {clips_.find(name)};
}

const AudioClip* ClipLibrary::clip(ClipRef ref) const {
    const auto* making = clips_.at(ref.id);
    return making && *making ? &(*making)->get() : nullptr;
}

// ---- sources ----

AudioSource::AudioSource(const AudioOwner& owner, GameObject& object, AudioMixer& mixer)
    : owner_(owner), object_(object), mixer_(mixer), createdFrame_(mixer.time_.frameCount()) {
    mixer_.sources_.push_back(this);
    mixer_.waking_.push_back(this);
}

AudioSource::~AudioSource() {
    releaseVoice(false);
    std::erase(mixer_.sources_, this);
    std::erase(mixer_.waking_, this);
}

double AudioSource::now() const {
    return mixer_.time_.unscaledTime();
}

double AudioSource::clipSeconds() const {
    return position_ + (paused_ ? 0.0 : (now() - since_) * appliedPitch_);
}

void AudioSource::play() {
    stop();
    const AudioClip* c = mixer_.clips_.clip(clip);
    if (!audible() || !c || c->empty()) return;
    playing_ = *c;
    position_ = 0;
    since_ = now();
    appliedPitch_ = clampPitch(pitch);
    appliedVolume_ = clampVolume(volume);
    appliedLoop_ = loop;
    paused_ = mixer_.paused_;
    startVoice();
}

void AudioSource::stop() {
    playing_ = {};
    releaseVoice(false);
}

bool AudioSource::isPlaying() const {
    if (playing_.empty() || !audible()) return false;
    return appliedLoop_ || clipSeconds() < playing_.duration();
}

void AudioSource::sync() {
    if (playing_.empty()) return;
    if (!isPlaying()) {
        bool ranOut = audible();
        playing_ = {};
        releaseVoice(ranOut);
        return;
    }
    ALuint s = voice();
    float p = clampPitch(pitch);
    if (p != appliedPitch_) {
        position_ = clipSeconds();
        since_ = now();
        appliedPitch_ = p;
        if (s) alSourcef(s, AL_PITCH, p);
    }
    float v = clampVolume(volume);
    if (v != appliedVolume_) {
        appliedVolume_ = v;
        if (s) alSourcef(s, AL_GAIN, v);
    }
    if (loop != appliedLoop_) {
        // Looping switched off: the sound ends with the pass it is in, as the device's does.
        position_ = std::fmod(clipSeconds(), static_cast<double>(playing_.duration()));
        since_ = now();
        appliedLoop_ = loop;
        if (s) alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
}

void AudioSource::setPaused(bool paused) {
    if (paused_ == paused) return;
    ALuint s = voice();
    if (paused) {
        position_ = clipSeconds();
        paused_ = true;
        if (s) alSourcePause(s);
    } else {
        since_ = now();
        paused_ = false;
        if (s) alSourcePlay(s);
    }
}

void AudioSource::startVoice() {
    Device& d = device();
    if (!d.ready()) return;
    ALuint b = d.buffer(*playing_.data_);
    if (!b) return;
    ALuint s = d.takeSource();
    if (!s) return;
    alSourcei(s, AL_BUFFER, static_cast<ALint>(b));
    alSourcei(s, AL_LOOPING, appliedLoop_ ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, appliedPitch_);
    alSourcef(s, AL_GAIN, appliedVolume_);
    if (!paused_) alSourcePlay(s);
    voice_ = s;
    voiceGeneration_ = d.generation();
}

unsigned AudioSource::voice() const {
    if (!voice_ || !gLive || voiceGeneration_ != gLive->generation()) return 0;
    return voice_;
}

void AudioSource::releaseVoice(bool letFinish) {
    if (ALuint s = voice()) gLive->giveBack(s, letFinish);
    voice_ = 0;
}

// ---- the app's mixer ----

AudioMixer::AudioMixer(const Time& time, const ClipLibrary& clips) : time_(time), clips_(clips) {}

// Sources go with their objects, which the app frees before its mixer.
AudioMixer::~AudioMixer() = default;

void AudioMixer::wake(uint64_t frame) {
    for (size_t i = 0; i < waking_.size();) {
        AudioSource* s = waking_[i];
        const AudioOwner& o = s->owner_;
        // Made during this frame, or switched off: not yet.
        if (s->createdFrame_ >= frame || o.audioDestroyed() || !o.audioShown()) {
            ++i;
            continue;
        }
        waking_.erase(waking_.begin() + static_cast<std::ptrdiff_t>(i));
        if (s->playOnAwake) s->play();
    }
}

void AudioMixer::sync() {
    for (AudioSource* s : sources_)
        s->sync();
}

void AudioMixer::pause(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    for (AudioSource* s : sources_) {
        s->sync();
        if (!s->playing_.empty()) s->setPaused(paused);
    }
}

void AudioMixer::stopHidden() {
    for (AudioSource* s : sources_)
        if (!s->playing_.empty() && !s->owner_.audioShown()) s->stop();
}

namespace audio {

void setDeviceAllowed(bool allowed) {
    device().allow(allowed);
}

bool deviceReady() {
    return device().ready();
}

} // namespace audio

} // namespace hd
