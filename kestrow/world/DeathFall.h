#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class MeshRenderer;
class Object;
class TypeBuilder;
}  // namespace engine

namespace Kestrow {

class Destructible;

// How a destroyed thing leaves the screen instead of vanishing: a felled tree topples away
// from whoever cut it and then fades; a small thing (a rock, a bush) shrinks and fades; a
// dead creature lies in its death pose and fades before its body goes.
class DeathFall : public engine::Component {
public:
    enum class Kind : int { Topple = 0, Shrink = 1, Corpse = 2 };
    static constexpr float kToppleSeconds = 1.3f;
    static constexpr float kFadeSeconds = 0.8f;

    static void Reflect(engine::TypeBuilder&) {}
    void Update() override;

    // Starts the leaving of d's visible model; from_pos is where the blow came from.
    static void Begin(Destructible& d, engine::Vec3 from_pos);
    // 0 just begun .. 1 gone.
    float Progress() const;

private:
    // Seconds from the start until the fade begins.
    float FadeFrom() const;
    void SetAlpha(float a);
    Kind kind_ = Kind::Shrink;
    float age_ = 0, wait_ = 0;
    engine::Vec3 axis_{1, 0, 0};
    engine::Quat start_rot_{1, 0, 0, 0};
    engine::Vec3 start_pos_{0}, start_scale_{1};
    bool faded_ = false;
};

}  // namespace Kestrow
