#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Environment.h"
#include "engine/render/LocalLights.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/ParticleEmitter.h"

namespace engine {

// A handle to something the render world owns. A destroyed slot bumps its generation, so
// an old handle just stops resolving.
struct RenderHandle {
    uint32_t index = 0, generation = 0;  // generation 0: never valid
    explicit operator bool() const { return generation != 0; }
    bool operator==(const RenderHandle&) const = default;
};

// One drawn thing: a mesh with a material per sub-mesh at a world matrix.
struct RenderInstance {
    MeshPtr mesh;
    std::vector<MaterialPtr> materials;  // slot i draws sub-mesh i; missing slots are not drawn
    Mat4 world{1};
    int layer = 0;
    bool visible = true;
    bool cast_shadows = true;
    bool receive_shadows = true;
    bool outline = false;
    Color outline_color{1, 1, 1, 1};
    float outline_width = 0.04f;
};

// What the renderer draws, kept apart from the scene graph: components push their state here
// when it changes, and the renderer walks it once per frame.
class RenderWorld {
public:
    RenderHandle Create();
    void Destroy(RenderHandle h);
    bool Valid(RenderHandle h) const;
    // Null for a stale handle.
    RenderInstance* Get(RenderHandle h);
    const RenderInstance* Get(RenderHandle h) const;
    size_t InstanceCount() const { return live_; }

    RenderHandle CreateEmitter();
    void DestroyEmitter(RenderHandle h);
    ParticleEmitter* GetEmitter(RenderHandle h);
    // Advances every emitter; the loop calls it once per frame with the scaled delta.
    void SimulateParticles(float dt);

    template <class F>
    void ForEachInstance(F&& f) const {
        for (const Slot& s : slots_)
            if (s.alive) f(s.instance);
    }
    template <class F>
    void ForEachEmitter(F&& f) const {
        for (const EmitterSlot& s : emitters_)
            if (s.alive) f(*s.emitter);
    }

    DirectionalLight light;
    LocalLights local_lights;
    Environment environment;
    float time = 0;  // seconds, animates water

private:
    struct Slot {
        RenderInstance instance;
        uint32_t generation = 1;
        bool alive = false;
    };
    struct EmitterSlot {
        std::unique_ptr<ParticleEmitter> emitter;
        uint32_t generation = 1;
        bool alive = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<EmitterSlot> emitters_;
    std::vector<uint32_t> free_emitters_;
    size_t live_ = 0;
};

}  // namespace engine
