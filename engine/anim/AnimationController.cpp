/*
 * Turns named parameters into moving offsets for the parts of a model. The setters only store
 * values and queue triggers. Update does the rest: it starts queued one-shots, picks the loop,
 * advances both clocks, lets Evaluate write the wanted pose into target_, and eases current_
 * toward it. Pose reads current_, so a change of parameter shows only after a later Update. A
 * one-shot is added on top of the running loop, and death holds until Reset.
 */
#include "engine/anim/AnimationController.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kAnimationControllerPi = 3.14159265f;

// Seconds at normal speed. A motion name not listed lasts 0.5, but Evaluate has no branch for it,
// so it adds no movement.
float OneShotLength(const std::string& m) {
    if (m == "attack") return 0.5f;
    if (m == "chop") return 0.6f;
    if (m == "dig") return 0.7f;
    if (m == "take") return 0.45f;
    if (m == "hurt") return 0.3f;
    if (m == "death") return 0.9f;
    return 0.5f;
}

float AnimationControllerSmooth(float x) {
    x = math::Clamp01(x);
    return x * x * (3 - 2 * x);
}

}  // namespace

// Built on the first call and shared afterwards. Each controller keeps its own copy in profile_.
// Several names may drive one motion, as Hoe and Dig both play "dig".
const AnimProfile& AnimProfile::Default() {
    static const AnimProfile p = [] {
        AnimProfile d;
        d.bools = {{"Move", "walk"}, {"Run", "run"},     {"Sit", "sit"},     {"Fly", "fly"},
                   {"Swim", "swim"}, {"Craft", "work"},  {"Sleep", "lie"},   {"Fish", "work"},
                   {"Ride", "ride"}, {"Climb", "climb"}, {"Active", "work"}, {"Open", "open"}};
        d.triggers = {{"Attack", "attack"}, {"Shoot", "attack"}, {"Chop", "chop"},    {"Dig", "dig"},
                      {"Take", "take"},     {"Build", "take"},   {"Use", "take"},     {"Water", "take"},
                      {"Hoe", "dig"},       {"Pet", "take"},     {"Damaged", "hurt"}, {"Hurt", "hurt"},
                      {"Death", "death"}};
        // AttackSpeed is also the default speed_float; listing it here is what declares it and
        // lets it scale attacks.
        d.floats = {"MoveX", "MoveZ", "AttackSpeed", "Speed"};
        return d;
    }();
    return p;
}

AnimationController::AnimationController(const AnimProfile& profile) : profile_(profile) { Reset(); }

// Declares every parameter of the profile again. A name found in more than one list ends up with
// the kind written last, so triggers win over floats and floats over bools.
void AnimationController::Reset() {
    params_.clear();
    for (auto& [name, motion] : profile_.bools) params_[name] = {Param::Bool, 0};
    for (auto& name : profile_.floats) params_[name] = {Param::Float, 0};
    for (auto& [name, motion] : profile_.triggers) params_[name] = {Param::Trigger, 0};
    // Starts at 1 because 0 would be raised to the floor of 0.1 in Update and stretch a 0.5 s
    // attack to 5 s.
    if (auto it = params_.find(profile_.speed_float); it != params_.end()) it->second.value = 1;
    pending_.clear();
    loop_ = "idle";
    action_.clear();
    loop_time_ = action_time_ = action_length_ = 0;
    dead_ = false;
    blend_ = 1;
    target_.clear();
    // Dropping the eased poses puts the model at rest at once, without a blend.
    current_.clear();
}

void AnimationController::SetBool(const std::string& name, bool value) {
    auto it = params_.find(name);
    if (it != params_.end() && it->second.kind == Param::Bool) it->second.value = value ? 1.0f : 0.0f;
}

// NaN and infinity are ignored and the old value stays, so they cannot reach the loop choice or
// the length of an attack.
void AnimationController::SetFloat(const std::string& name, float value) {
    auto it = params_.find(name);
    if (it != params_.end() && it->second.kind == Param::Float && std::isfinite(value))
        it->second.value = value;
}

void AnimationController::SetTrigger(const std::string& name) {
    auto it = params_.find(name);
    if (it == params_.end() || it->second.kind != Param::Trigger) return;
    it->second.value = 1;
    // Setting a trigger twice before an Update queues it twice, but the first pass sets its value
    // to 0 and the second entry is then skipped.
    pending_.push_back(name);
}

void AnimationController::ResetTrigger(const std::string& name) {
    auto it = params_.find(name);
    if (it == params_.end() || it->second.kind != Param::Trigger) return;
    it->second.value = 0;
    // Removes every queued copy of the name.
    std::erase(pending_, name);
}

// Also true for a trigger that is set and not yet consumed; only floats are excluded.
bool AnimationController::GetBool(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.kind != Param::Float && it->second.value != 0;
}

float AnimationController::GetFloat(const std::string& name) const {
    auto it = params_.find(name);
    return it != params_.end() && it->second.kind == Param::Float ? it->second.value : 0.0f;
}

bool AnimationController::HasParameter(const std::string& name) const { return params_.contains(name); }

// The outer loop below goes over motions, so its list sets the priority, not the order of
// parameter names: with Sleep and Craft both on, "lie" wins over "work".
std::string AnimationController::ChooseLoop() const {
    // Specific poses win over plain locomotion; running needs either bool.
    for (const char* m : {"lie", "ride", "climb", "sit", "swim", "fly", "work", "open"})
        for (auto& [name, motion] : profile_.bools)
            if (motion == m && GetBool(name)) return m;
    bool run = false, walk = false;
    // Both flags are gathered before deciding, because the map yields "Move" before "Run" and an
    // early return would pick walking.
    for (auto& [name, motion] : profile_.bools) {
        if (motion == "run" && GetBool(name)) run = true;
        if (motion == "walk" && GetBool(name)) walk = true;
    }
    if (run) return "run";
    if (walk) return "walk";
    float mx = GetFloat("MoveX"), mz = GetFloat("MoveZ");
    // Compares the squared length with 0.1 squared. MoveX and MoveZ of 0.08 each give 0.0128 and
    // walk; 0.06 each give 0.0072 and stay idle.
    if (mx * mx + mz * mz > 0.01f) return "walk";
    return "idle";
}

// While disabled, the early return leaves pending_ alone, so triggers set in that time start once
// the controller is enabled again.
void AnimationController::Update(float dt) {
    if (!enabled || dt <= 0) return;
    // A negative speed counts as 0. The clocks and the easing then stand still, though queued
    // triggers are still consumed.
    dt *= std::max(speed, 0.0f);
    if (!dead_) {
        // Each trigger replaces the action before it, so the last one queued plays. Death leaves
        // the loop at once, so nothing queued after it can take its place.
        for (const std::string& name : pending_) {
            auto it = params_.find(name);
            if (it == params_.end() || it->second.value == 0) continue;
            it->second.value = 0;  // consumed by the motion it starts
            // The lookup cannot throw: only names of kind Trigger are queued, and Reset takes
            // those from this map.
            const std::string& motion = profile_.triggers.at(name);
            action_ = motion;
            action_time_ = 0;
            float k = 1;
            // Only attacks scale: a speed of 2 turns 0.5 s into 0.25 s. The floor of 0.1 rules out
            // division by zero and endless swings.
            if (motion == "attack" && HasParameter(profile_.speed_float))
                k = std::max(GetFloat(profile_.speed_float), 0.1f);
            action_length_ = OneShotLength(motion) / k;
            if (motion == "death") {
                dead_ = true;
                loop_ = "dead";  // no locomotion under the fall
                loop_time_ = 0;
                break;
            }
        }
    }
    // Cleared when dead as well, so triggers set after death are dropped instead of piling up.
    pending_.clear();
    if (!dead_) {
        std::string next = ChooseLoop();
        // The clock restarts only when the loop changes; restarting it on each frame would freeze
        // the motion at its first pose.
        if (next != loop_) {
            loop_ = next;
            loop_time_ = 0;
        }
    }
    loop_time_ += dt;
    if (!action_.empty()) {
        action_time_ += dt;
        // A finished death is kept as the action, so Evaluate goes on returning the final fallen
        // pose.
        if (action_time_ >= action_length_ && !dead_) action_.clear();
    }
    Evaluate();
    // Ease toward the new pose so switching motions never snaps.
    float k = 1 - std::exp(-dt * 18);
    for (auto& [part, t] : target_) {
        // A part seen for the first time is created at rest and eases in from there.
        PartPose& c = current_[part];
        c.offset = math::Lerp(c.offset, t.offset, k);
        c.rotation = math::Slerp(c.rotation, t.rotation, k);
    }
    // Parts that the new motion does not drive drift back to rest instead of staying in their last
    // pose.
    for (auto& [part, c] : current_)
        if (!target_.contains(part)) {
            c.offset = math::Lerp(c.offset, Vec3(0), k);
            c.rotation = math::Slerp(c.rotation, math::kIdentity, k);
        }
}

// A part that no motion has touched returns the rest pose.
PartPose AnimationController::Pose(const std::string& part) const {
    auto it = current_.find(part);
    return it == current_.end() ? PartPose{} : it->second;
}

// Adds to what the part already has, which lets a one-shot stack on a loop. Rotations do not
// commute, so the order of calls for one part matters.
void AnimationController::Add(std::map<std::string, PartPose>& poses, const std::string& part, Vec3 euler,
                              Vec3 offset) const {
    PartPose& p = poses[part];
    p.rotation = p.rotation * math::Euler(euler);
    p.offset += offset;
}

// Rebuilds target_ from nothing: first the loop at loop_time_, then the action at its progress.
// The "dead" loop has no branch here, so only the fall shapes the pose.
void AnimationController::Evaluate() {
    target_.clear();
    auto& P = target_;
    float t = loop_time_;
    // Writes four-legged and two-legged part names alike. Diagonal legs move together, and each
    // arm swings against the leg on its side: with amp 25 and s = 1, leg_l gets 25 and arm_l -20.
    auto legs = [&](float amp, float s) {
        Add(P, "leg_fl", {s * amp, 0, 0});
        Add(P, "leg_br", {s * amp, 0, 0});
        Add(P, "leg_fr", {-s * amp, 0, 0});
        Add(P, "leg_bl", {-s * amp, 0, 0});
        Add(P, "leg_l", {s * amp, 0, 0});
        Add(P, "leg_r", {-s * amp, 0, 0});
        Add(P, "arm_l", {-s * amp * 0.8f, 0, 0});
        Add(P, "arm_r", {s * amp * 0.8f, 0, 0});
    };
    if (loop_ == "idle") {
        // The parts use different frequencies, so the idle sway does not look like one repeated
        // beat.
        Add(P, "body", {0, 0, 0}, {0, std::sin(t * 2) * 0.01f, 0});
        Add(P, "head", {std::sin(t * 1.3f) * 4, std::sin(t * 0.7f) * 8, 0});
        Add(P, "tail", {0, std::sin(t * 3) * 15, 0});
        Add(P, "arm_l", {std::sin(t * 1.5f) * 3, 0, 0});
        Add(P, "arm_r", {-std::sin(t * 1.5f) * 3, 0, 0});
    } else if (loop_ == "walk" || loop_ == "run") {
        bool run = loop_ == "run";
        // Phase of the stride: 1.7 cycles a second walking, 2.6 running.
        float p = t * 2 * kAnimationControllerPi * (run ? 2.6f : 1.7f);
        float s = std::sin(p);
        legs(run ? 45.0f : 25.0f, s);
        // The absolute cosine lifts the body twice in each cycle, highest when the legs pass each
        // other.
        Add(P, "body", {run ? 6.0f : 0.0f, 0, 0}, {0, std::abs(std::cos(p)) * (run ? 0.06f : 0.03f), 0});
        Add(P, "head", {std::sin(2 * p) * 3, 0, 0});
        Add(P, "tail", {0, s * 20, 0});
    } else if (loop_ == "sit") {
        Add(P, "body", {-18, 0, 0}, {0, -0.15f, 0});
        Add(P, "leg_bl", {-70, 0, 0});
        Add(P, "leg_br", {-70, 0, 0});
        Add(P, "leg_fl", {18, 0, 0});
        Add(P, "leg_fr", {18, 0, 0});
        Add(P, "leg_l", {-90, 0, 0}, {0, 0, 0});
        Add(P, "leg_r", {-90, 0, 0});
        Add(P, "head", {14 + std::sin(t * 1.1f) * 3, 0, 0});
    } else if (loop_ == "lie") {
        // On its side, breathing slowly.
        Add(P, "body", {0, 0, 80}, {0, -0.83f, 0});
        Add(P, "head", {10, 0, std::sin(t * 0.8f) * 2});
        Add(P, "arm_l", {-20, 0, 0});
        Add(P, "arm_r", {-10, 0, 0});
        Add(P, "leg_l", {-15, 0, 0});
        Add(P, "leg_r", {-25, 0, 0});
    } else if (loop_ == "ride") {
        // Astride: legs apart and forward, hands on the neck.
        Add(P, "body", {4, 0, std::sin(t * 2.2f) * 2}, {0, -0.2f, 0});
        Add(P, "leg_l", {-70, 0, -28});
        Add(P, "leg_r", {-70, 0, 28});
        Add(P, "arm_l", {-55, 0, 8});
        Add(P, "arm_r", {-55, 0, -8});
    } else if (loop_ == "climb") {
        // Hand over hand, knees up in turn.
        float s = std::sin(t * 2 * kAnimationControllerPi * 1.2f);
        Add(P, "arm_l", {-160 + s * 25, 0, 0});
        Add(P, "arm_r", {-160 - s * 25, 0, 0});
        // Clamping lets each leg lift only in its own half of the cycle: s = 0.5 gives leg_l -22.5
        // and leg_r 0.
        Add(P, "leg_l", {-45 * std::max(s, 0.0f), 0, 0});
        Add(P, "leg_r", {-45 * std::max(-s, 0.0f), 0, 0});
        Add(P, "head", {-15, 0, 0});
    } else if (loop_ == "fly") {
        float p = t * 2 * kAnimationControllerPi * 5;
        // Opposite signs mirror the wings, so both beat up and down together.
        Add(P, "wing_l", {0, 0, -std::sin(p) * 50});
        Add(P, "wing_r", {0, 0, std::sin(p) * 50});
        Add(P, "body", {0, 0, 0}, {0, std::sin(p) * 0.02f, 0});
        Add(P, "tail", {std::sin(p) * 8, 0, 0});
    } else if (loop_ == "swim") {
        float p = t * 2 * kAnimationControllerPi * 1.2f;
        legs(30, std::sin(p));
        Add(P, "body", {-10, 0, 0}, {0, -0.25f + std::sin(p) * 0.02f, 0});
    } else if (loop_ == "work") {
        float p = t * 2 * kAnimationControllerPi * 1.5f;
        Add(P, "arm_r", {-60 + std::sin(p) * 30, 0, 0});
        Add(P, "arm_l", {-45 - std::sin(p) * 20, 0, 0});
        Add(P, "body", {8, 0, 0});
        Add(P, "head", {15, 0, 0});
    } else if (loop_ == "open") {
        // No time term is needed here; the easing in Update makes the lid or door swing open.
        Add(P, "lid", {-90, 0, 0});
        Add(P, "door", {0, 90, 0});
    }

    if (action_.empty()) return;
    // Progress from 0 to 1. The clamp keeps it at 1 while death holds, and a length of 0 counts as
    // finished.
    float u = action_length_ > 0 ? math::Clamp01(action_time_ / action_length_) : 1;
    // Zero at both ends and 1 halfway, so what it scales fades in and out and leaves no jump when
    // the action ends.
    float bell = std::sin(u * kAnimationControllerPi);
    // Reaches 1 at u = 0.35 and falls back to 0 at the end; u = 0.175 and u = 0.675 both give 0.5.
    float swing = u < 0.35f ? u / 0.35f : 1 - (u - 0.35f) / 0.65f;  // raise, then strike down
    if (action_ == "attack") {
        Add(P, "arm_r", {-150 * swing, 0, 0});
        Add(P, "body", {10 * bell, 0, 0}, {0, 0, 0.15f * bell});
        Add(P, "head", {25 * bell, 0, 0});
    } else if (action_ == "chop") {
        Add(P, "arm_r", {-160 * swing, 0, 0});
        Add(P, "arm_l", {-160 * swing, 0, 0});
        // The factor is zero at the top of the swing, so the body bends mainly while the arms come
        // down.
        Add(P, "body", {12 * (1 - swing) * bell, 0, 0});
        Add(P, "head", {20 * bell, 0, 0});
    } else if (action_ == "dig") {
        Add(P, "body", {25 * bell, 0, 0});
        // Two strokes in each dig, with the arms in opposite phase; the front legs below make
        // three.
        Add(P, "arm_r", {(-50 - 20 * std::sin(u * 4 * kAnimationControllerPi)) * bell, 0, 0});
        Add(P, "arm_l", {(-50 + 20 * std::sin(u * 4 * kAnimationControllerPi)) * bell, 0, 0});
        Add(P, "leg_fl", {-40 * std::sin(u * 6 * kAnimationControllerPi) * bell, 0, 0});
        Add(P, "leg_fr", {40 * std::sin(u * 6 * kAnimationControllerPi) * bell, 0, 0});
        Add(P, "head", {20 * bell, 0, 0});
    } else if (action_ == "take") {
        Add(P, "body", {30 * bell, 0, 0}, {0, -0.05f * bell, 0});
        Add(P, "arm_r", {-60 * bell, 0, 0});
        Add(P, "head", {35 * bell, 0, 0});
    } else if (action_ == "hurt") {
        Add(P, "body", {-12 * bell, std::sin(u * 6 * kAnimationControllerPi) * 6 * bell, 0},
            {0, 0, -0.05f * bell});
        Add(P, "head", {-10 * bell, 0, 0});
    } else if (action_ == "death") {
        // Uses the smooth step instead of bell because the fall must stay at its end: at u = 1 the
        // body keeps its turn of 90.
        float k = AnimationControllerSmooth(u);
        Add(P, "body", {0, 0, 90 * k}, {0, -0.2f * k, 0});
        Add(P, "head", {20 * k, 0, 0});
    }
}

}  // namespace engine
