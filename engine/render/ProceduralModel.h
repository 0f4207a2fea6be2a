#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// Builds a low-poly creature or person as child objects named after its parts, each with a
// mesh renderer, so an Animator on the same object can move them.
class ProceduralModel : public Component {
public:
    std::string model = "animal";          // animal, person, bird
    Color color{0.62f, 0.45f, 0.30f, 1};   // fur, shirt or feathers
    Color detail{0.35f, 0.25f, 0.18f, 1};  // legs, pants
    Vec3 body{0.5f, 0.45f, 0.9f};          // animal body size
    float leg_length = 0.45f;
    float head_size = 0.38f;
    bool ears = true;  // animal only
    bool tail = true;

    static void Reflect(TypeBuilder& t);
    void Awake() override;

private:
    bool built_ = false;
};

}  // namespace engine
