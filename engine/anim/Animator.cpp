/*
 * Binds child objects to a fixed set of part names, records each one's rest position and rotation,
 * and lays the controller's pose on top of that rest every frame. Awake builds the bindings
 * through Rebind; OnEnable and OnDisable add and remove the animator in one shared system, whose
 * OnAnimate calls Tick. Every Tick computes from the stored rest values rather than from the
 * current transform, so poses do not accumulate from frame to frame.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

const char* const kParts[] = {"body",  "head",  "tail",  "leg_fl", "leg_fr", "leg_bl", "leg_br", "leg_l",
                              "leg_r", "arm_l", "arm_r", "wing_l", "wing_r", "lid",    "door"};

// Poses every live animator once per frame, after Update and before LateUpdate.
class AnimationSystem final : public System {
public:
    static AnimationSystem& Get() {
        static AnimationSystem s;
        return s;
    }
    void Add(Animator* a) {
        if (animators_.empty()) {
            // Joins the loop with the first animator (again after a world reset).
            World::RemoveSystem(this);
            World::AddSystem(this);
        }
        animators_.push_back(a);
    }
    void Remove(Animator* a) {
        // Entries whose object is already gone are swept out along with the requested one.
        std::erase_if(animators_, [a](const Ref<Animator>& r) { return r.get() == a || !r; });
    }
    void OnAnimate() override {
        // A copy: an animator may enable or destroy another while posing.
        std::vector<Ref<Animator>> list = animators_;
        float dt = Time::DeltaTime();
        for (auto& r : list)
            if (Animator* a = r.get()) a->Tick(dt);
    }

private:
    std::vector<Ref<Animator>> animators_;
};

}  // namespace

void Animator::Reflect(TypeBuilder& t) { t.Field("speed", &Animator::speed); }

void Animator::Awake() { Rebind(); }

void Animator::Rebind() {
    // Parts must be back at rest first, because the local transforms read below become the new
    // rest values; a part caught mid-pose would keep that pose as its rest.
    ApplyRest();
    parts_.clear();
    std::vector<Transform*> stack{&GetTransform()};
    while (!stack.empty()) {
        Transform* tr = stack.back();
        stack.pop_back();
        Object* o = tr->GetObject();
        // The first object of each name wins, nearest the root first.
        if (std::ranges::find(kParts, o->name) != std::end(kParts) &&
            std::ranges::none_of(parts_, [&](const Bound& b) { return b.part == o->name; }))
            parts_.push_back({o, o->name, tr->LocalPosition(), tr->LocalRotation()});
        // Children go on in reverse so the first child is popped first. The walk is depth-first,
        // so a match deep under an earlier child beats a shallower one under a later sibling.
        for (auto it = tr->Children().rbegin(); it != tr->Children().rend(); ++it) stack.push_back(*it);
    }
}

void Animator::OnEnable() {
    if (!registered_) {
        AnimationSystem::Get().Add(this);
        registered_ = true;
    }
}

void Animator::OnDisable() {
    if (registered_) {
        AnimationSystem::Get().Remove(this);
        registered_ = false;
    }
}

void Animator::OnDestroy() { OnDisable(); }

void Animator::ApplyRest() {
    for (Bound& b : parts_)
        if (Object* o = b.object.get()) {
            o->GetTransform().SetLocalPosition(b.rest_position);
            o->GetTransform().SetLocalRotation(b.rest_rotation);
        }
}

void Animator::Reset() {
    controller_.Reset();
    ApplyRest();
}

void Animator::Tick(float dt) {
    // Copied on every tick, so a speed set directly on the controller lasts only until the next
    // one.
    controller_.speed = speed;
    controller_.Update(dt);
    if (!controller_.enabled) return;
    for (Bound& b : parts_) {
        Object* o = b.object.get();
        if (!o) continue;
        PartPose p = controller_.Pose(b.part);
        // The rest rotation turns the offset, so offsets are measured along the part's own rest
        // axes, not its parent's.
        o->GetTransform().SetLocalPosition(b.rest_position + b.rest_rotation * p.offset);
        o->GetTransform().SetLocalRotation(b.rest_rotation * p.rotation);
    }
}

KESTROW_REGISTER_COMPONENT(Animator);

}  // namespace engine
