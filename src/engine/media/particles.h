#pragma once
// Particle systems: an emitter on an object that sends out short-lived tinted pictures (a
// trail behind the ball, a burst where it died), simulated in scaled time and drawn among the
// sprites.
#include "base/math.h"
#include "base/random.h"
#include "media/material.h"

#include <cstdint>
#include <vector>

namespace hd {

class ParticleSystem {
public:
    // ---- emission ----
    float rate = 20;          // particles per second while playing
    int burst = 0;            // particles sent out at once by the first step after play()
    float duration = 0;       // seconds of emission per play(); 0 emits until stop()
    bool playOnAwake = false; // starts by itself on its object's first frame
    int maxParticles = 256;   // alive at once; emission waits while the system is full

    // ---- each particle ----
    float lifetime = 0.5f;  // seconds
    float speed = 1;        // world units per second at birth
    float spread = 360;     // degrees: the cone around `direction` particles leave in
    vec2 direction{0, 1};   // in world space
    vec2 gravity{0, 0};     // world units per second squared
    float startSize = 0.2f; // world units across, shrinking or growing linearly to endSize
    float endSize = 0;
    Color startColor = Color::white(); // over life, multiplied with the material's colour
    Color endColor{1, 1, 1, 0};
    // True: particles stay where they were sent out (a trail). False: they move with the
    // emitter.
    bool worldSpace = true;

    // ---- look ----
    Material material;
    int order = 0; // among the sprites, as SpriteRenderer::order

    // Starts emitting. Emission (and the burst) happens in the next simulation step, so a
    // play() followed by stop() before it sends nothing. Playing already: goes on, no
    // second burst.
    void play();
    // No new particles; those alive live out their lifetime.
    void stop();
    // Removes every particle alive (emission state unchanged).
    void clear();
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }

    struct Particle {
        vec2 position; // world (or relative to the emitter when not worldSpace)
        vec2 velocity;
        float age = 0;
        float lifetime = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    // Where a particle is drawn, its size and tint (material colour included).
    vec2 worldPosition(const Particle& p, vec2 origin) const;
    float sizeAt(const Particle& p) const;
    Color colorAt(const Particle& p) const;

    // Advances by dt scaled seconds with the emitter at `origin` (world). The app calls it
    // once a frame for every system on an active object.
    void simulate(float dt, vec2 origin);

    // Particles have their own generator: drawing from the app's would change the level's
    // draws whenever an effect plays. The app seeds it from its seed and the object's id.
    void seed(uint64_t s) { random_ = Random(s); }

private:
    void age(float dt);
    void emit(float dt, vec2 origin);
    bool spawn(vec2 origin); // false when full (or particles would not live at all)

    std::vector<Particle> particles_;
    Random random_{1};
    bool playing_ = false;
    bool burstPending_ = false;
    // Doubles, with a little slack when rounding down, so sixty steps of a sixtieth make a
    // whole second and 20/s gives 20.
    double emitted_ = 0;   // fractional particles carried to the next step
    double playedFor_ = 0; // seconds since play(), for `duration`
};

} // namespace hd
