/*
 * Runs a particle effect on the CPU, from named settings to the list of live particles. Play
 * restarts the timers and emits the burst; Simulate then emits at the steady rate, ages and moves
 * the particles, and removes the expired ones. The transform is applied only at birth, so moving
 * the emitter leaves existing particles where they are. Both ways of emitting go through Emit,
 * which enforces the particle limit.
 */
#include "engine/render/ParticleEmitter.h"

#include <algorithm>
#include <string_view>

namespace engine {

// Starts from the defaults, and each branch overrides only what differs: "hit" sets no shape, so
// it still emits from a sphere of radius 0.2.
ParticleSettings ParticleSettings::Preset(const char* name) {
    std::string_view n = name ? name : "";
    ParticleSettings s;
    // One-shot looks pair loop = false with a zero rate. Play supplies the burst, and the first
    // Simulate step ends the playing state.
    if (n == "hit") {
        s.loop = false;
        s.rate = 0;
        s.burst = 14;
        s.lifetime = 0.45f;
        s.velocity = {0, 1.5f, 0};
        s.velocity_random = 2.5f;
        s.gravity = {0, -6, 0};
        s.size_start = 0.12f;
        s.size_end = 0.02f;
        s.color_start = {1, 0.95f, 0.75f, 1};
        s.color_end = {0.9f, 0.6f, 0.3f, 0};
    } else if (n == "take") {
        s.loop = false;
        s.rate = 0;
        s.burst = 10;
        s.lifetime = 0.6f;
        s.velocity = {0, 2, 0};
        s.velocity_random = 1;
        s.size_start = 0.1f;
        s.size_end = 0.0f;
        s.additive = true;
        s.color_start = {1, 0.95f, 0.5f, 1};
        s.color_end = {1, 1, 1, 0};
    } else if (n == "rain") {
        s.shape = Shape::Box;
        // Box sizes are half extents, so this covers 30 by 30 units, 1 unit thick.
        s.shape_size = {15, 0.5f, 15};
        s.rate = 700;
        s.lifetime = 1.2f;
        s.lifetime_random = 0.1f;
        s.velocity = {0.5f, -14, 0};
        s.velocity_random = 0.3f;
        // Thin streaks: a hair wide, faint, brighter at the falling tip.
        s.size_start = s.size_end = 0.022f;
        s.stretch = true;
        // At 700 per second living about 1.2 seconds, some 840 drops are alive at once, well below
        // this limit.
        s.max_particles = 1600;
        s.color_start = {0.92f, 0.95f, 1.0f, 0.85f};
        s.color_end = {0.92f, 0.95f, 1.0f, 0.75f};
    } else if (n == "rain_splash") {
        // Tiny rings of spray where the drops meet the ground.
        s.shape = Shape::Box;
        // Zero height flattens the box to a sheet, so the spray starts level with the emitter.
        s.shape_size = {12, 0, 12};
        s.rate = 160;
        s.lifetime = 0.28f;
        s.lifetime_random = 0.3f;
        s.velocity = {0, 1.1f, 0};
        s.velocity_random = 0.7f;
        s.gravity = {0, -9.8f, 0};
        s.size_start = 0.05f;
        s.size_end = 0.015f;
        s.max_particles = 200;
        s.color_start = {0.85f, 0.9f, 1.0f, 0.55f};
        s.color_end = {0.85f, 0.9f, 1.0f, 0};
    } else if (n == "fire") {
        // A sphere reads only x, as its radius; the zeros have no effect.
        s.shape_size = {0.25f, 0, 0};
        s.rate = 40;
        s.lifetime = 0.8f;
        s.velocity = {0, 1.4f, 0};
        s.velocity_random = 0.3f;
        s.size_start = 0.35f;
        s.size_end = 0.05f;
        s.additive = true;
        s.color_start = {1, 0.65f, 0.2f, 1};
        s.color_end = {0.8f, 0.15f, 0.05f, 0};
    } else if (n == "smoke") {
        s.shape_size = {0.2f, 0, 0};
        s.rate = 8;
        s.lifetime = 3;
        s.velocity = {0.1f, 0.8f, 0};
        s.velocity_random = 0.2f;
        s.size_start = 0.3f;
        s.size_end = 1.2f;
        s.color_start = {0.5f, 0.5f, 0.5f, 0.45f};
        s.color_end = {0.6f, 0.6f, 0.6f, 0};
    } else if (n == "splash") {
        s.loop = false;
        s.rate = 0;
        s.burst = 24;
        s.lifetime = 0.7f;
        s.velocity = {0, 3, 0};
        s.velocity_random = 1.5f;
        s.gravity = {0, -9.8f, 0};
        s.size_start = 0.12f;
        s.size_end = 0.05f;
        s.color_start = {0.8f, 0.9f, 1, 0.9f};
        s.color_end = {0.8f, 0.9f, 1, 0};
    } else if (n == "dust") {
        s.loop = false;
        s.rate = 0;
        s.burst = 12;
        s.lifetime = 0.9f;
        s.velocity = {0, 0.6f, 0};
        s.velocity_random = 1.2f;
        s.drag = 2;
        s.size_start = 0.25f;
        s.size_end = 0.6f;
        s.color_start = {0.7f, 0.62f, 0.5f, 0.6f};
        s.color_end = {0.7f, 0.62f, 0.5f, 0};
    }
    return s;
}

// The state must never become zero, since xorshift would then stay at zero. A non-zero start
// guarantees that, because each step maps non-zero to non-zero.
float ParticleEmitter::Rand() {
    // xorshift32: cheap and private to this emitter.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 to just below 1 and never
    // rounds up to 1.
    return (rng_ >> 8) * (1.0f / 16777216.0f);
}

// Live particles are kept, so playing again adds a new burst on top of them, up to the limit.
void ParticleEmitter::Play() {
    playing_ = true;
    clock_ = 0;
    pending_ = 0;
    Emit(settings.burst);
}

// Without clear, the particles already out live on to their end as long as Simulate is called.
void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    if (clear) particles_.clear();
}

// Particles beyond max_particles are dropped, not held back for a later step.
void ParticleEmitter::Emit(int count) {
    const auto& s = settings;
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < s.max_particles; ++i) {
        Vec3 local(0);
        if (s.shape == ParticleSettings::Shape::Sphere) {
            Vec3 d(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1);
            // The distance is uniform along the radius, which makes the cloud denser towards its
            // centre.
            local = math::Normalized(d) * (s.shape_size.x * Rand());
        } else if (s.shape == ParticleSettings::Shape::Box) {
            local = Vec3(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1) * s.shape_size;
        }
        Vec3 jitter = math::Normalized(Vec3(Rand() * 2 - 1, Rand() * 2 - 1, Rand() * 2 - 1)) *
                      (s.velocity_random * Rand());
        Particle p;
        p.position = Vec3(transform * Vec4(local, 1));
        // With w = 0 the velocity takes the emitter's rotation and scale but not its position. The
        // jitter is added afterwards and stays in world space.
        p.velocity = Vec3(transform * Vec4(s.velocity, 0)) + jitter;
        // A lifetime of 1 with a random fraction of 0.3 gives 0.7 to 1.3 seconds. The floor keeps
        // the division by lifetime in Simulate valid.
        p.lifetime = std::max(0.01f, s.lifetime * (1 + s.lifetime_random * (Rand() * 2 - 1)));
        p.size = s.size_start;
        p.color = s.color_start;
        particles_.push_back(p);
    }
}

void ParticleEmitter::Simulate(float dt) {
    if (dt <= 0) return;
    const auto& s = settings;
    if (playing_) {
        clock_ += dt;
        pending_ += s.rate * dt;
        // Emits whole particles and carries the fraction over: at rate 10 and steps of 0.25 s, 2.5
        // are due, so 2 come out now and 3 in the next step.
        int n = static_cast<int>(pending_);
        pending_ -= n;
        Emit(n);
        // A burst-only effect has nothing more to emit after its burst.
        if (clock_ >= s.duration || (!s.loop && s.rate <= 0)) {
            // Looping only restarts the clock. The burst is not repeated, as Play alone emits it.
            if (s.loop)
                clock_ = 0;
            else
                playing_ = false;
        }
    }
    // Particles emitted in this step are also advanced by the full dt. Velocity changes before
    // position, so the move uses the new velocity.
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += s.gravity * dt;
        // The clamp stops the particle when drag * dt exceeds 1; a negative factor would throw it
        // backwards.
        if (s.drag > 0) p.velocity *= std::max(0.0f, 1 - s.drag * dt);
        p.position += p.velocity * dt;
        float t = math::Clamp01(p.age / p.lifetime);
        p.size = math::Lerp(s.size_start, s.size_end, t);
        p.color = Color::Lerp(s.color_start, s.color_end, t);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace engine
