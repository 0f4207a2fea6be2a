#pragma once
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// Animates a model's parts: the child objects named like the parts ("body", "head",
// "leg_fl", "arm_r", ...) anywhere below this object. Parameters are set by name; unknown
// names do nothing. Runs in the animation phase of the frame, on scaled time.
class Animator : public Component {
public:
    float speed = 1;

    static void Reflect(TypeBuilder& t);

    void SetBool(const std::string& name, bool v) { controller_.SetBool(name, v); }
    void SetFloat(const std::string& name, float v) { controller_.SetFloat(name, v); }
    void SetTrigger(const std::string& name) { controller_.SetTrigger(name); }
    void ResetTrigger(const std::string& name) { controller_.ResetTrigger(name); }
    bool GetBool(const std::string& name) const { return controller_.GetBool(name); }
    float GetFloat(const std::string& name) const { return controller_.GetFloat(name); }
    // Restarts from the default state and puts every part back in its rest pose.
    void Reset();
    // Finds the parts again (after the model's children changed).
    void Rebind();

    AnimationController& Controller() { return controller_; }
    // Advances and poses; the animation system calls it once per frame.
    void Tick(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Bound {
        Ref<Object> object;
        std::string part;
        Vec3 rest_position;
        Quat rest_rotation;
    };
    void ApplyRest();
    AnimationController controller_;
    std::vector<Bound> parts_;
    bool registered_ = false;
};

}  // namespace engine
