#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Object;
class Component;

// An engine service called at fixed points of the frame (physics, input, interface,
// animation, rendering). Lower `Order()` runs first within a phase.
class System {
public:
    virtual ~System() = default;
    virtual int Order() const { return 0; }
    virtual void OnPoll() {}          // input
    virtual void OnHostMessages() {}  // native host callbacks
    virtual void OnFixedStep() {}     // after every FixedUpdate: physics step, contact events
    virtual void OnUiEvents() {}      // after Update: pointer events on the interface
    virtual void OnAnimate() {}       // after UI events, before LateUpdate: pose models
    virtual void OnAfterLate() {}     // after LateUpdate: tweens
    virtual void OnRender() {}
    virtual void OnEndFrame() {}  // after deferred destruction: scene switch, flushes
};

// The running world: every object, the per-phase call lists and the frame order.
//
// Frame: poll -> host messages -> fixed steps (FixedUpdate, systems' fixed step, fixed
// routines) -> routines -> Update -> UI events -> animation -> LateUpdate -> tweens ->
// render -> deferred destruction -> end of frame (scene switch).
class World {
public:
    static void RunFrame(float unscaled_dt);

    // Frame phases, public so tests and tools can drive them one by one.
    static void FlushStarts();
    static void RunFixedSteps();
    static void DispatchUpdate();
    static void DispatchLateUpdate();
    static void ProcessDestroyQueue();

    static void AddSystem(System* s);
    static void RemoveSystem(System* s);

    // Visits live objects in creation order until f returns false.
    static void ForEachObject(const std::function<bool(Object&)>& f);
    static size_t ObjectCount();
    static size_t ComponentCallCount();  // components in the three call lists

    // Destroys every object now (persistent ones too when `all`), running their hooks.
    static void DestroyAll(bool all = true);
    // Resets the world for a test: every object, routine and system gone, clock reset.
    static void ResetForTests();

    static inline Event<> onEndOfFrame;

private:
    friend class Object;
    friend class Component;
    friend class TemplateLoader;
    friend class ScratchWorld;
    static Object* Adopt(std::unique_ptr<Object> obj);
    static void AwakeComponent(Component* c);
    static void AwakeTree(Object* root);
    static void ActivateChanged(Object* root, bool now_active);
    static void QueueDestroy(Object* obj, float delay);
    static void QueueDestroy(Component* c, float delay);
    static void EnableChanged(Component* c);
    static void RemoveFromLists(Component* c);
    static void DestroyNow(Object* obj);
};

// An empty world that stands in for the running one while it lives, so a content check can
// build objects without adding them to the game's lists. Whatever is left in it goes with it
// (without wake or destroy hooks for objects never awoken), and the world from before comes
// back as it was.
class ScratchWorld {
public:
    ScratchWorld();
    ~ScratchWorld();
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;

private:
    void* previous_;
    void* own_;
};

}  // namespace engine
