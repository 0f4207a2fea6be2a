/*
 * Connects a component to its object, its registered kind, the world and the routine scheduler.
 * Enable changes are passed on to World, while the base frame hooks record in a bit mask that
 * there is nothing to call.
 */
#include "engine/scene/Component.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/World.h"

namespace engine {

namespace hook {
// StopUpdates in the header sets the literal 1, so kUpdate must keep that value.
constexpr uint8_t kUpdate = 1, kFixed = 2, kLate = 4;
}

Component::~Component() = default;

Transform& Component::GetTransform() const { return object_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World::EnableChanged(this);
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && object_ && object_->ActiveInHierarchy() && !destroy_queued_;
}

bool Component::HearsTriggers() const { return !type_ || type_->hears_triggers; }

const std::string& Component::TypeName() const {
    static const std::string unknown = "Component";
    return type_ ? type_->name : unknown;
}

// The base hooks mark themselves as absent so the world stops calling them.
void Component::Update() { no_hooks_ |= hook::kUpdate; }
void Component::FixedUpdate() { no_hooks_ |= hook::kFixed; }
void Component::LateUpdate() { no_hooks_ |= hook::kLate; }

RoutineId Component::StartRoutine(Routine routine) {
    // Returns 0 without starting anything when the object is missing or inactive, or this
    // component is queued for destruction.
    if (!object_ || !object_->ActiveInHierarchy() || destroy_queued_) return 0;
    Object* obj = object_;
    Ref<Object> ref(obj);
    // The condition holds a Ref, not the raw pointer, because the routine may outlive the object.
    return RoutineScheduler::Start(std::move(routine), this, [ref] {
        Object* o = ref.get();
        return o && o->ActiveInHierarchy();
    });
}

void Component::StopRoutine(RoutineId id) { RoutineScheduler::Stop(id); }
void Component::StopAllRoutines() { RoutineScheduler::StopAllOf(this); }

}  // namespace engine
