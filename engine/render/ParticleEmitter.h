#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Settings of a simple particle effect.
struct ParticleSettings {
    enum class Shape : int { Point, Sphere, Box };
    Shape shape = Shape::Sphere;
    Vec3 shape_size{0.2f, 0.2f, 0.2f};  // sphere radius in x, box extents
    float rate = 10;                    // particles per second while playing
    int burst = 0;                      // particles at each Play()
    float duration = 1;                 // seconds of emission; looping restarts it
    bool loop = true;
    float lifetime = 1;
    float lifetime_random = 0.3f;  // fraction
    Vec3 velocity{0, 1, 0};
    float velocity_random = 0.5f;  // world units per second added in a random direction
    Vec3 gravity{0, 0, 0};
    float drag = 0;
    float size_start = 0.2f, size_end = 0.05f;
    Color color_start{1, 1, 1, 1}, color_end{1, 1, 1, 0};
    bool additive = false;  // glows (fire); else alpha blended
    bool stretch = false;   // drawn as streaks along the velocity (rain)
    int max_particles = 500;

    // Looks the game uses: "hit", "take", "rain", "fire", "smoke", "splash", "dust".
    // Unknown names give the defaults.
    static ParticleSettings Preset(const char* name);
};

struct Particle {
    Vec3 position, velocity;
    float age = 0, lifetime = 1;
    float size = 0;
    Color color;
};

// Simulated on the CPU; drawn as camera-facing quads. Owns its own random stream so effects
// never move the game's seeded sequence.
class ParticleEmitter {
public:
    ParticleSettings settings;
    Mat4 transform{1};  // where it emits; particles live in world space
    bool visible = true;

    void Play();
    void Stop(bool clear = false);
    bool IsPlaying() const { return playing_; }
    // Still has particles or will emit more.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    void Simulate(float dt);
    const std::vector<Particle>& Particles() const { return particles_; }

private:
    void Emit(int count);
    float Rand();  // 0..1

    std::vector<Particle> particles_;
    bool playing_ = false;
    float clock_ = 0, pending_ = 0;
    uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace engine
