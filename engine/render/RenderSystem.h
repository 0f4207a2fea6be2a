#pragma once
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/UiDrawList.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"

namespace engine {

class MeshRenderer;
class ParticleSystem;
class Transform;

// Keeps the render world in step with the scene's renderers, camera and sun, and draws the
// frame in the render phase: the world through the main camera, then the interface.
class RenderSystem final : public System {
public:
    static RenderSystem& Get();
    static RenderWorld& GetWorld() { return Get().world_; }

    // Joins the frame loop (once) and registers the console's screenshot op and its
    // draw_calls / triangles state fields.
    void Install();
    void SetRenderer(Renderer* renderer) { renderer_ = renderer; }  // not owned
    Renderer* GetRenderer() const { return renderer_; }
    // Called in the render phase; returns the interface to draw on top, or null.
    void SetUiSource(std::function<const UiDrawList*()> source) { ui_source_ = std::move(source); }
    void SetFrameSize(int w, int h);
    // Off for a battery-saving profile: the sun casts no shadows whatever its own setting.
    void SetShadowsAllowed(bool on) { shadows_allowed_ = on; }
    bool ShadowsAllowed() const { return shadows_allowed_; }
    int FrameWidth() const { return width_; }
    int FrameHeight() const { return height_; }

    int Order() const override { return 1000; }  // after every other renderer of the frame
    void OnRender() override;
    // Pose sync, sun and particles without drawing (headless tests call it too).
    void Sync(float dt);

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    size_t RendererCount() const { return renderers_.size(); }
    // Drops everything (tests).
    void Reset();

private:
    RenderWorld world_;
    Renderer* renderer_ = nullptr;
    std::function<const UiDrawList*()> ui_source_;
    void SyncMoved();

    std::vector<MeshRenderer*> renderers_;  // entries leave in their owner's destroy hook
    // Only renderers whose transform changed are synced: the transforms logged since the last
    // sync, the renderers on each, and the ones added since (synced once in any case).
    std::vector<Transform*> moved_;
    std::unordered_map<const Transform*, std::vector<MeshRenderer*>> by_transform_;
    std::vector<MeshRenderer*> added_;
    bool sync_all_ = true;
    size_t layer_cursor_ = 0;
    std::vector<ParticleSystem*> particles_;
    int width_ = 1280, height_ = 720;
    bool shadows_allowed_ = true;
};

}  // namespace engine
