#include "media/particles.h"

#include <algorithm>
#include <cmath>

namespace hd {

namespace {

// Below this a carried fraction counts as whole: float frame lengths rarely add up exactly.
constexpr double kSlack = 1e-6;

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

float lifeFraction(const ParticleSystem::Particle& p) {
    return p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.f, 1.f) : 1.f;
}

} // namespace

void ParticleSystem::play() {
    if (playing_) return;
    playing_ = true;
    burstPending_ = true;
    emitted_ = 0;
    playedFor_ = 0;
}

void ParticleSystem::stop() {
    playing_ = false;
    burstPending_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

vec2 ParticleSystem::worldPosition(const Particle& p, vec2 origin) const {
    return worldSpace ? p.position : origin + p.position;
}

float ParticleSystem::sizeAt(const Particle& p) const {
    return lerp(startSize, endSize, lifeFraction(p));
}

Color ParticleSystem::colorAt(const Particle& p) const {
    float t = lifeFraction(p);
    Color c{lerp(startColor.r, endColor.r, t), lerp(startColor.g, endColor.g, t),
            lerp(startColor.b, endColor.b, t), lerp(startColor.a, endColor.a, t)};
    return c * material.color;
}

void ParticleSystem::simulate(float dt, vec2 origin) {
    if (!(dt > 0)) return; // paused: everything stays as it is
    age(dt);
    if (playing_) emit(dt, origin);
}

void ParticleSystem::age(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Keeps the survivors in birth order, so overlapping tints draw the same way every frame.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::emit(float dt, vec2 origin) {
    if (burstPending_) {
        burstPending_ = false;
        // A burst larger than the system stops once it is full.
        for (int i = 0; i < burst; ++i)
            if (!spawn(origin)) break;
    }
    // Only the part of this step that is still inside `duration` sends particles out.
    double window = dt;
    if (duration > 0) window = std::clamp(static_cast<double>(duration) - playedFor_, 0.0, window);
    playedFor_ += dt;
    emitted_ += std::max(0.f, rate) * window;
    double whole = std::floor(emitted_ + kSlack);
    emitted_ = std::max(0.0, emitted_ - whole);
    // A full system drops what it cannot hold rather than catching up later in one clump.
    for (double i = 0; i < whole; ++i)
        if (!spawn(origin)) break;
    if (duration > 0 && playedFor_ >= duration - kSlack) playing_ = false;
}

bool ParticleSystem::spawn(vec2 origin) {
    if (lifetime <= 0 || static_cast<int>(particles_.size()) >= maxParticles) return false;
    float angle = std::atan2(direction.y, direction.x);
    if (spread > 0) angle += glm::radians(random_.range(-0.5f * spread, 0.5f * spread));
    Particle p;
    p.position = worldSpace ? origin : vec2(0, 0);
    p.velocity = speed * vec2(std::cos(angle), std::sin(angle));
    p.lifetime = lifetime;
    particles_.push_back(p);
    return true;
}

} // namespace hd
