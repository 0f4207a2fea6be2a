#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

// Owns and plays every running tween. Advanced once a frame with the scaled and the real
// frame time; each tween picks the one it runs on. Safe against tweens being created,
// killed or their targets destroyed from inside callbacks.
class TweenManager {
public:
    static TweenManager& Get();

    // A float driven from its current value (read by get) to end.
    Tween& To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
    Tween& ToColor(std::function<Color()> get, std::function<void(const Color&)> set, const Color& end,
                   float duration);
    Tween& ToVec3(std::function<Vec3()> get, std::function<void(const Vec3&)> set, const Vec3& end,
                  float duration);
    Sequence& NewSequence();
    // A tween made elsewhere; the manager takes it.
    Tweener& Add(std::unique_ptr<Tweener> tween);

    // Advances every tween; reads the engine clock when called without arguments.
    void Update();
    void Update(float scaled_dt, float real_dt);

    // Kills every tween on this target (and, with a key, only those on that property).
    int Kill(const Trackable* target, bool complete = false);
    int Kill(const Trackable* target, const std::string& key, bool complete = false);
    void KillAll();
    // Running tweens on a target (sequences count once, by their own target).
    int CountFor(const Trackable* target) const;
    size_t ActiveCount() const;

    // Hands a tween over to a new owner (a sequence); null when this manager does not hold it.
    std::unique_ptr<Tweener> Release(Tweener* tween);

private:
    Tweener& Push(std::unique_ptr<Tweener> tween);
    void Compact();
    std::vector<std::unique_ptr<Tweener>> tweens_;
    std::vector<std::unique_ptr<Tweener>> added_;  // made during an update; join after it
    int depth_ = 0;
};

}  // namespace engine
