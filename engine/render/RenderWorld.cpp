/*
 * Hands out generation-checked handles to draw instances and particle emitters, held in two slot
 * arrays. Creating takes a free slot before growing the array; destroying bumps the slot's
 * generation, so earlier handles fail the check.
 */
#include "engine/render/RenderWorld.h"

namespace engine {

RenderHandle RenderWorld::Create() {
    uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        i = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[i];
    s.alive = true;
    s.instance = RenderInstance{};
    ++live_;
    return {i, s.generation};
}

void RenderWorld::Destroy(RenderHandle h) {
    if (!Valid(h)) return;
    Slot& s = slots_[h.index];
    s.alive = false;
    s.instance = RenderInstance{};  // drop the mesh and materials now
    // Wrapping skips 0, which marks a handle that is never valid. A first handle {3, 1} becomes
    // stale here, and the next use of the slot gives {3, 2}.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(h.index);
    --live_;
}

bool RenderWorld::Valid(RenderHandle h) const {
    return h.index < slots_.size() && slots_[h.index].alive && slots_[h.index].generation == h.generation;
}

// The pointer leads into slots_, and a later Create may move that array, so keep the handle rather
// than the pointer.
RenderInstance* RenderWorld::Get(RenderHandle h) { return Valid(h) ? &slots_[h.index].instance : nullptr; }
const RenderInstance* RenderWorld::Get(RenderHandle h) const {
    return Valid(h) ? &slots_[h.index].instance : nullptr;
}

RenderHandle RenderWorld::CreateEmitter() {
    uint32_t i;
    if (!free_emitters_.empty()) {
        i = free_emitters_.back();
        free_emitters_.pop_back();
    } else {
        i = static_cast<uint32_t>(emitters_.size());
        emitters_.emplace_back();
    }
    EmitterSlot& s = emitters_[i];
    s.alive = true;
    // Emitters sit on the heap, so their addresses survive growth of emitters_, unlike instances.
    s.emitter = std::make_unique<ParticleEmitter>();
    return {i, s.generation};
}

void RenderWorld::DestroyEmitter(RenderHandle h) {
    if (!GetEmitter(h)) return;
    EmitterSlot& s = emitters_[h.index];
    s.alive = false;
    s.emitter.reset();
    if (++s.generation == 0) s.generation = 1;
    free_emitters_.push_back(h.index);
}

ParticleEmitter* RenderWorld::GetEmitter(RenderHandle h) {
    if (h.index >= emitters_.size()) return nullptr;
    EmitterSlot& s = emitters_[h.index];
    return s.alive && s.generation == h.generation ? s.emitter.get() : nullptr;
}

void RenderWorld::SimulateParticles(float dt) {
    time += dt;
    for (EmitterSlot& s : emitters_)
        if (s.alive) s.emitter->Simulate(dt);
}

}  // namespace engine
