/*
 * Mirrors a component's mesh, materials, shadow flags and outline into an instance held by the
 * render world. The component's own fields are the master copy: a setter stores its value there
 * first, then forwards it if the handle resolves to an instance. Awake creates the instance and
 * Push copies everything across. After that Sync carries the pose, and enabling or disabling only
 * switches visibility.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderCodecs.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder& t) {
    t.Field("mesh", &MeshRenderer::mesh_)
        .Field("materials", &MeshRenderer::materials_)
        .Field("cast_shadows", &MeshRenderer::cast_shadows_)
        .Field("receive_shadows", &MeshRenderer::receive_shadows_);
}

void MeshRenderer::Awake() {
    RenderSystem::Get().Add(this);
    handle_ = RenderSystem::GetWorld().Create();
    Push();
}

// The instance is kept while disabled, so showing it again is one flag. Sync then picks up a pose
// that changed while it was hidden.
void MeshRenderer::OnEnable() {
    if (auto* i = RenderSystem::GetWorld().Get(handle_)) i->visible = true;
    Sync();
}

void MeshRenderer::OnDisable() {
    if (auto* i = RenderSystem::GetWorld().Get(handle_)) i->visible = false;
}

// The handle is cleared once its instance is destroyed, so the stale value is not used again.
void MeshRenderer::OnDestroy() {
    RenderSystem::GetWorld().Destroy(handle_);
    handle_ = {};
    RenderSystem::Get().Remove(this);
}

void MeshRenderer::Push() {
    RenderInstance* i = RenderSystem::GetWorld().Get(handle_);
    if (!i) return;
    i->mesh = mesh_;
    i->materials = materials_;
    i->cast_shadows = cast_shadows_;
    i->receive_shadows = receive_shadows_;
    i->outline = outline_;
    i->outline_color = outline_color_;
    i->outline_width = outline_width_;
    i->layer = GetObject() ? GetObject()->layer : 0;
    i->visible = IsActiveAndEnabled();
    // Forgets the last copied version, so Sync sees a difference from any non-zero transform
    // version and writes the matrix.
    synced_version_ = 0;
    Sync();
}

void MeshRenderer::Sync() {
    RenderInstance* i = RenderSystem::GetWorld().Get(handle_);
    if (!i || !GetObject()) return;
    const Transform& t = GetTransform();
    // The matrix is copied only when the version differs; the layer is outside this check and is
    // copied on every call.
    if (t.Version() != synced_version_) {
        i->world = t.LocalToWorldMatrix();
        synced_version_ = t.Version();
    }
    i->layer = GetObject()->layer;
}

void MeshRenderer::SyncLayer() {
    if (RenderInstance* i = RenderSystem::GetWorld().Get(handle_); i && GetObject())
        i->layer = GetObject()->layer;
}

void MeshRenderer::SetMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    if (auto* i = RenderSystem::GetWorld().Get(handle_)) i->mesh = mesh_;
}

void MeshRenderer::SetMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    if (auto* i = RenderSystem::GetWorld().Get(handle_)) i->materials = materials_;
}

MaterialPtr MeshRenderer::GetMaterial(int slot) const {
    return slot >= 0 && slot < static_cast<int>(materials_.size()) ? materials_[slot] : nullptr;
}

// Negative slots are ignored. A slot past the end grows the array with null materials: setting
// slot 2 on a one-slot array gives three slots, with slot 1 null.
void MeshRenderer::SetMaterial(int slot, MaterialPtr m) {
    if (slot < 0) return;
    if (slot >= static_cast<int>(materials_.size())) materials_.resize(slot + 1);
    materials_[slot] = std::move(m);
    if (auto* i = RenderSystem::GetWorld().Get(handle_)) i->materials = materials_;
}

void MeshRenderer::SetCastShadows(bool on) {
    cast_shadows_ = on;
    if (auto* i = RenderSystem::GetWorld().Get(handle_)) i->cast_shadows = on;
}

void MeshRenderer::SetReceiveShadows(bool on) {
    receive_shadows_ = on;
    if (auto* i = RenderSystem::GetWorld().Get(handle_)) i->receive_shadows = on;
}

void MeshRenderer::SetOutline(bool on, Color color, float width) {
    outline_ = on;
    outline_color_ = color;
    outline_width_ = width;
    if (auto* i = RenderSystem::GetWorld().Get(handle_)) {
        i->outline = on;
        i->outline_color = color;
        i->outline_width = width;
    }
}

// Encloses the eight transformed corners of the mesh's box in an axis-aligned one, so the result
// can be larger than the mesh: a cube with extents of 1 turned 45 degrees about y gets x and z
// extents of about 1.41. Without a mesh the box has no size and sits at the object's position.
Bounds MeshRenderer::WorldBounds() const {
    if (!mesh_ || !GetObject()) return {GetTransform().Position(), Vec3(0)};
    const Bounds& b = mesh_->GetBounds();
    const Mat4& m = GetTransform().LocalToWorldMatrix();
    Vec3 lo(INFINITY), hi(-INFINITY);
    for (int k = 0; k < 8; ++k) {
        // Each bit of k picks the sign on one axis: k = 5 (binary 101) is +x, -y, +z.
        Vec3 corner = b.center + Vec3(k & 1 ? b.extents.x : -b.extents.x, k & 2 ? b.extents.y : -b.extents.y,
                                      k & 4 ? b.extents.z : -b.extents.z);
        Vec3 w = Vec3(m * Vec4(corner, 1));
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

KESTROW_REGISTER_COMPONENT(MeshRenderer);

}  // namespace engine
