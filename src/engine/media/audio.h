#pragma once
// Sound: clips made at start-up, and sources on objects that play them through OpenAL Soft.
// A source's playing state follows the app's unscaled clock and the clip's length, never the
// device, so a run with no sound device (headless, or a machine without one) gives the same
// answers as one that plays aloud.
#include "base/named_table.h"
#include "media/background.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace hd {

class GameObject;
class Time;

// A clip registered by name in the app's clip library.
struct ClipRef {
    int id = -1;
    bool valid() const { return id >= 0; }
    bool operator==(const ClipRef&) const = default;
};

// Mono 16-bit samples at a sample rate. Copies share the samples (and, once played, the
// device's buffer), so one set of synthesised clips serves every app in the process.
class AudioClip {
public:
    AudioClip() = default;
    AudioClip(std::vector<int16_t> samples, int sampleRate);
    // A clip `samples` long whose samples are still being made: its length and duration are
    // there at once, and only reading the samples waits for them (or makes them here).
    static AudioClip madeLater(size_t samples, int sampleRate,
                               std::shared_ptr<Later<AudioClip>> making);
    // Samples from -1 to 1; anything beyond is clipped.
    static AudioClip fromFloat(std::span<const float> samples, int sampleRate);

    bool empty() const { return size() == 0; }
    size_t size() const;
    int sampleRate() const;
    std::span<const int16_t> samples() const;
    float sample(size_t i) const { return static_cast<float>(samples()[i]) / 32767.f; }
    float duration() const; // seconds at pitch 1

    struct Data; // the samples and their device buffer, shared by copies

private:
    friend class AudioSource;
    std::shared_ptr<const Data> data_;
};

// The app's clips by name. A clip may still be being made (on a worker, shared by every app in
// the process) when it is registered: reading it waits for it, or makes it on this thread if no
// worker has begun, so what a source plays and how long it lasts never depend on the timing.
class ClipLibrary {
public:
    // A second clip under a name replaces the first; sounds already playing finish with it.
    ClipRef add(const std::string& name, AudioClip clip);
    ClipRef add(const std::string& name, std::shared_ptr<Later<AudioClip>> making);
    ClipRef find(const std::string& name) const;
    const AudioClip* clip(ClipRef ref) const;
    size_t size() const { return clips_.size(); }

private:
    NamedTable<std::shared_ptr<Later<AudioClip>>> clips_;
};

class AudioMixer;

// What a source needs of the object it sounds from: whether the object is in the world.
class AudioOwner {
public:
    virtual bool audioShown() const = 0; // shown, itself and everything above it
    virtual bool audioDestroyed() const = 0;

protected:
    ~AudioOwner() = default;
};

// Plays one clip at a time for its object. Volume, pitch and loop changes reach a playing
// sound in the same frame; a disabled, hidden or destroyed source falls silent and stays so
// until played again.
class AudioSource {
public:
    // Made by GameObject::addAudio: `object` is only handed back by gameObject().
    AudioSource(const AudioOwner& owner, GameObject& object, AudioMixer& mixer);
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    ClipRef clip;
    float volume = 1;
    float pitch = 1; // 2 plays twice as fast, an octave up
    bool loop = false;
    bool playOnAwake = false; // starts on the object's first frame
    bool enabled = true;

    void play(); // from the top, also when already playing; nothing while disabled or hidden
    void stop();
    bool isPlaying() const;

    GameObject& gameObject() const { return object_; }

private:
    friend class AudioMixer;
    double now() const;
    double clipSeconds() const; // how far into the clip the sound has got
    void sync();
    void setPaused(bool paused);
    void startVoice();
    void releaseVoice(bool letFinish);
    unsigned voice() const; // the device's source, 0 when silent
    bool audible() const { return enabled && !owner_.audioDestroyed() && owner_.audioShown(); }

    const AudioOwner& owner_;
    GameObject& object_;
    AudioMixer& mixer_;
    uint64_t createdFrame_;
    AudioClip playing_;   // empty when stopped
    double position_ = 0; // clip seconds played up to since_
    double since_ = 0;    // unscaled app time position_ was taken at
    float appliedPitch_ = 1;
    float appliedVolume_ = 1;
    bool appliedLoop_ = false;
    bool paused_ = false;
    unsigned voice_ = 0;
    uint64_t voiceGeneration_ = 0; // the device the voice belongs to (it may have closed since)
};

// The app's sources: starts those that play on awake, keeps the device in step with their
// fields once a frame, and pauses them with the app.
class AudioMixer {
public:
    AudioMixer(const Time& time, const ClipLibrary& clips);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    void wake(uint64_t frame); // sources whose object has its first frame now
    void sync();               // at the end of a frame, once the game has changed fields
    void pause(bool paused);
    void stopHidden(); // after an object was switched off: its sounds and its children's end

private:
    friend class AudioSource;
    const Time& time_;
    const ClipLibrary& clips_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioSource*> waking_;
    bool paused_ = false;
};

namespace audio {

// The sound device is opened on the first sound and closed at exit; when it cannot be opened
// the game plays silently. Headless runs keep away from it; switching it off closes it.
void setDeviceAllowed(bool allowed);
// Opens the device if that has not been tried yet; false means silent.
bool deviceReady();

} // namespace audio

} // namespace hd
