#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Trackable.h"

namespace engine {

class Object;
class Transform;
class Collider;
struct TypeInfo;

// Base of every behaviour attached to an object.
//
// Lifecycle: Awake runs inside instantiate (for active objects; otherwise at first
// activation), after every component of the new tree got its fields. OnEnable follows
// Awake and every re-enable. Start runs once, deferred until the object is active and the
// component enabled, before its first FixedUpdate or Update. OnDestroy runs when the
// deferred destruction happens at the end of the frame.
//
// Update, FixedUpdate and LateUpdate are called only for kinds that override them; do not
// call the base versions from an override.
class Component : public Trackable {
public:
    Component() = default;
    ~Component() override;

    Object* GetObject() const { return object_; }
    Transform& GetTransform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroy_queued_; }
    bool HasStarted() const { return started_; }

    // The registered kind, null for kinds that never registered.
    const TypeInfo* Type() const { return type_; }
    // Could this component react to trigger contacts? True for kinds that never registered.
    bool HearsTriggers() const;
    const std::string& TypeName() const;

    // Lower runs earlier within each frame phase; equal orders keep creation order.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}

    // Routines die with this component and stop while its object is inactive.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

protected:
    // Update is not called again for this component (an object with nothing left to do per
    // frame); it leaves the call list at its next turn.
    void StopUpdates() { no_hooks_ |= 1; }

private:
    friend class Object;
    friend class World;
    friend struct TypeInfo;
    friend struct WorldAccess;
    friend class TemplateLoader;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_called_ = false;  // OnEnable ran without a matching OnDisable
    bool destroy_queued_ = false;
    bool start_queued_ = false;
    uint8_t no_hooks_ = 0;  // hooks found to be the base no-op
    uint64_t seq_ = 0;      // creation order
    int32_t list_index_[3] = {-1, -1, -1};
    int exec_order_ = 0;
};

}  // namespace engine
