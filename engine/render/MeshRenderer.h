#pragma once
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace engine {

// Draws a mesh with one material per sub-mesh at its object's pose. Shown while enabled
// and its object is active.
class MeshRenderer : public Component {
public:
    static void Reflect(TypeBuilder& t);

    const MeshPtr& GetMesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh);
    // The whole slot array, as a copy; SetMaterials swaps it as a whole.
    const std::vector<MaterialPtr>& GetMaterials() const { return materials_; }
    void SetMaterials(std::vector<MaterialPtr> materials);
    MaterialPtr GetMaterial(int slot = 0) const;
    void SetMaterial(int slot, MaterialPtr m);

    bool cast_shadows() const { return cast_shadows_; }
    void SetCastShadows(bool on);
    bool receive_shadows() const { return receive_shadows_; }
    void SetReceiveShadows(bool on);
    // The hover outline around the mesh.
    void SetOutline(bool on, Color color = {1, 1, 1, 1}, float width = 0.04f);
    bool Outline() const { return outline_; }
    // World-space box around the mesh.
    Bounds WorldBounds() const;

    // The render world's instance, for the render system.
    RenderHandle Handle() const { return handle_; }
    void Sync();       // pushes the pose when the transform moved
    void SyncLayer();  // the object's layer only

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Push();
    MeshPtr mesh_;
    std::vector<MaterialPtr> materials_;
    bool cast_shadows_ = true, receive_shadows_ = true, outline_ = false;
    Color outline_color_{1, 1, 1, 1};
    float outline_width_ = 0.04f;
    RenderHandle handle_;
    uint64_t synced_version_ = 0;
    int registry_index_ = -1;
    friend class RenderSystem;
};

}  // namespace engine
