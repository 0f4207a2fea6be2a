#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Offsets a motion applies to one named part on top of its rest pose.
struct PartPose {
    Vec3 offset{0, 0, 0};
    Quat rotation = math::kIdentity;
};

// Which motion each parameter drives. Names are designer strings.
struct AnimProfile {
    std::map<std::string, std::string> bools;     // bool parameter -> looping motion
    std::map<std::string, std::string> triggers;  // trigger -> one-shot motion
    std::vector<std::string> floats;              // plain float parameters
    std::string speed_float = "AttackSpeed";      // scales one-shots when declared
    // The parameters every creature, the player, furnaces and doors use.
    static const AnimProfile& Default();
};

// A named-parameter state machine that drives procedural motions of a model's parts:
// looping idle, walk, run, sit, fly, swim, work; one-shots attack, chop, dig, take, hurt,
// death (which holds until Reset). Unknown parameter names are ignored.
class AnimationController {
public:
    explicit AnimationController(const AnimProfile& profile = AnimProfile::Default());

    void SetBool(const std::string& name, bool value);
    void SetFloat(const std::string& name, float value);
    // Stays set until the next Update starts its motion.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool GetBool(const std::string& name) const;
    float GetFloat(const std::string& name) const;
    bool HasParameter(const std::string& name) const;

    // Back to the default state: parameters cleared, idle, not dead.
    void Reset();
    bool enabled = true;
    float speed = 1;

    // Advances the motions; nothing moves while disabled.
    void Update(float dt);
    // Current offsets for a part ("body", "head", "leg_fl", "arm_r", "wing_l", "tail"...).
    PartPose Pose(const std::string& part) const;
    const std::string& Locomotion() const { return loop_; }
    // The one-shot under way, empty when none.
    const std::string& Action() const { return action_; }
    bool IsDead() const { return dead_; }

private:
    struct Param {
        enum Kind { Bool, Float, Trigger } kind;
        float value = 0;
    };
    std::string ChooseLoop() const;
    void Evaluate();
    void Add(std::map<std::string, PartPose>& poses, const std::string& part, Vec3 euler,
             Vec3 offset = {}) const;

    AnimProfile profile_;
    std::map<std::string, Param> params_;
    std::vector<std::string> pending_;  // triggers set since the last update
    std::string loop_ = "idle", action_;
    float loop_time_ = 0, action_time_ = 0, action_length_ = 0;
    bool dead_ = false;
    float blend_ = 1;  // 0 just switched loop .. 1 settled
    std::map<std::string, PartPose> target_, current_;
};

}  // namespace engine
