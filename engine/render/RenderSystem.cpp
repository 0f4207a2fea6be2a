/*
 * Copies scene state into a RenderWorld each frame and hands it to a Renderer. OnRender first runs
 * Sync, which brings renderers, sun, local lights and particles up to date, then draws the world
 * and the interface between BeginFrame and EndFrame. Mesh renderers and particle systems are held
 * as raw pointers, so they must be removed before they die. The renderer list, the index stored in
 * each renderer and the map by transform have to change together.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/console/Console.h"
#include "engine/core/Time.h"
#include "engine/render/CameraComponent.h"
#include "engine/render/LightComponent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace engine {

RenderSystem& RenderSystem::Get() {
    static RenderSystem s;
    return s;
}

void RenderSystem::Install() {
    // Re-adding is harmless and survives a world reset that dropped every system.
    World::RemoveSystem(this);
    World::AddSystem(this);
    Console::Register("screenshot", [this](const Console::Json& a) {
        if (!a.contains("file") || !a["file"].is_string() || a["file"].get<std::string>().empty())
            throw ConsoleError("file must be a path");
        if (!renderer_ || renderer_->IsNull()) throw ConsoleError("no screenshot when headless");
        std::string error;
        if (!renderer_->SaveScreenshot(a["file"].get<std::string>(), &error)) throw ConsoleError(error);
        return Console::Json{{"width", renderer_->FrameWidth()}, {"height", renderer_->FrameHeight()}};
    });
    Console::AddStateProvider("render", [this](Console::Json& s) {
        RenderStats st = renderer_ ? renderer_->Stats() : RenderStats{};
        s["draw_calls"] = st.draw_calls;
        s["triangles"] = st.triangles;
    });
}

void RenderSystem::SetFrameSize(int w, int h) {
    // At least one pixel a side: a 0 x 0 window becomes 1 x 1, so the frame size can be divided
    // by.
    width_ = std::max(w, 1);
    height_ = std::max(h, 1);
}

void RenderSystem::Add(MeshRenderer* r) {
    if (r->registry_index_ >= 0) return;
    Transform::AddChangeLog(&moved_);
    r->registry_index_ = static_cast<int>(renderers_.size());
    renderers_.push_back(r);
    by_transform_[&r->GetTransform()].push_back(r);
    added_.push_back(r);
}

void RenderSystem::Remove(MeshRenderer* r) {
    int i = r->registry_index_;
    if (i < 0 || i >= static_cast<int>(renderers_.size()) || renderers_[i] != r) return;
    // The last renderer fills the gap, so order is not kept. The index of r is cleared only
    // afterwards: when r is itself the last entry, the next line writes i back into it.
    renderers_[i] = renderers_.back();
    renderers_[i]->registry_index_ = i;
    renderers_.pop_back();
    r->registry_index_ = -1;
    auto it = by_transform_.find(&r->GetTransform());
    if (it != by_transform_.end()) {
        std::erase(it->second, r);
        if (it->second.empty()) by_transform_.erase(it);
    }
    // A renderer added and removed between two syncs must leave this list too, or SyncMoved would
    // call Sync through a dangling pointer.
    std::erase(added_, r);
}

// With 100 renderers the log may reach 4496 entries before it is given up for a full pass; a null
// first entry forces one as well.
void RenderSystem::SyncMoved() {
    // A log nobody drained (renderers without a frame loop) is dropped for one full pass.
    if (moved_.size() > 4 * renderers_.size() + 4096 || (!moved_.empty() && !moved_.front()))
        sync_all_ = true;
    if (sync_all_) {
        for (MeshRenderer* r : renderers_) r->Sync();
        sync_all_ = false;
    } else {
        // Only addresses are matched: a logged transform may have died since.
        for (Transform* t : moved_) {
            auto it = by_transform_.find(t);
            if (it == by_transform_.end()) continue;
            for (MeshRenderer* r : it->second) r->Sync();
        }
        for (MeshRenderer* r : added_) r->Sync();
        // Layers are plain fields nobody announces: a few renderers a frame take theirs again,
        // so a layer changed at run time is drawn right within half a second.
        size_t n = renderers_.size();
        // With 300 renderers this takes 11 a frame and gets round them all in 28 frames. The
        // cursor is checked on each step because removals can leave it past the end.
        for (size_t k = 0; k < n / 30 + 1 && n > 0; ++k) {
            if (layer_cursor_ >= n) layer_cursor_ = 0;
            renderers_[layer_cursor_++]->SyncLayer();
        }
    }
    moved_.clear();
    added_.clear();
}

void RenderSystem::Add(ParticleSystem* p) { particles_.push_back(p); }
void RenderSystem::Remove(ParticleSystem* p) { std::erase(particles_, p); }

void RenderSystem::Sync(float dt) {
    SyncMoved();
    if (LightComponent* sun = LightComponent::Sun()) {
        DirectionalLight& l = world_.light;
        l.enabled = true;
        l.rotation = sun->GetTransform().Rotation();
        l.color = sun->color;
        l.intensity = sun->intensity;
        l.shadow_strength = math::Clamp01(sun->shadow_strength);
        l.shadows = sun->shadows && shadows_allowed_;
    } else {
        world_.light.enabled = false;
    }
    SyncLocalLights(world_.local_lights, world_.time);
    // Destroyed only after the loop, since a Remove during it would shift particles_ under the
    // iteration. IsAlive is asked before this frame's simulation, so an emitter that ends in this
    // step goes at the next Sync.
    std::vector<Object*> finished;
    for (ParticleSystem* p : particles_)
        if (ParticleEmitter* e = p->Emitter()) {
            e->transform = p->GetTransform().LocalToWorldMatrix();
            if (p->auto_destroy && !e->IsAlive()) finished.push_back(p->GetObject());
        }
    world_.SimulateParticles(dt);
    for (Object* o : finished) Object::Destroy(o);
}

void RenderSystem::OnRender() {
    Sync(Time::DeltaTime());
    if (!renderer_) return;
    renderer_->BeginFrame(width_, height_);
    if (CameraComponent* cam = CameraComponent::Main()) renderer_->DrawWorld(world_, cam->View());
    if (ui_source_)
        if (const UiDrawList* ui = ui_source_()) renderer_->DrawUi(*ui);
    renderer_->EndFrame();
}

void RenderSystem::Reset() {
    // Back to -1 so that a surviving renderer can be added again and its later Remove returns
    // early.
    for (MeshRenderer* r : renderers_) r->registry_index_ = -1;
    renderers_.clear();
    by_transform_.clear();
    added_.clear();
    moved_.clear();
    sync_all_ = true;
    layer_cursor_ = 0;
    particles_.clear();
    world_ = RenderWorld{};
    width_ = 1280;
    height_ = 720;
}

}  // namespace engine
