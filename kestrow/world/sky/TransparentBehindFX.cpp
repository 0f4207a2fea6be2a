/*
 * Gives an object two looks, opaque and faded, and swaps between them as the camera's target
 * moves. Awake flattens the material slots of the object's renderers, children included, into two
 * parallel lists. Update then runs the position test at intervals, and SetMaterial walks the
 * renderers and their slots in the same order to put in the wanted list.
 */
#include "kestrow/world/sky/TransparentBehindFX.h"

#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {

engine::Registry<TransparentBehindFX>& TransparentBehindFXList() {
    static engine::Registry<TransparentBehindFX> list;
    return list;
}

}  // namespace

KESTROW_REGISTER_COMPONENT(TransparentBehindFX);

void MaterialTool::ChangeRenderMode(engine::Material* material, engine::BlendMode mode) {
    if (IsStandard(material)) material->SetRenderMode(mode);
}

void TransparentBehindFX::Reflect(engine::TypeBuilder& t) {
    t.Field("opacity", &TransparentBehindFX::opacity)
        .Field("distance", &TransparentBehindFX::distance)
        .Field("refresh_rate", &TransparentBehindFX::refresh_rate);
}

engine::Registry<TransparentBehindFX>::Walk TransparentBehindFX::GetAll() {
    return TransparentBehindFXList().All();
}

void TransparentBehindFX::Awake() {
    registered_.Join(TransparentBehindFXList(), this);
    select_ = GetObject()->GetComponent<Selectable>();
    for (engine::MeshRenderer* r : GetObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        renders_.emplace_back(r);
        for (const engine::MaterialPtr& m : r->GetMaterials()) {
            // Slots without a colour still get an entry, a null in both lists, so that the lists
            // have one entry per slot and SetMaterial can count through them.
            if (!MaterialTool::HasColor(m.get())) {
                materials_.push_back(nullptr);
                materials_transparent_.push_back(nullptr);
                continue;
            }
            // Both looks are copies, so fading this object does not touch others that share the
            // material.
            materials_.push_back(m->Copy());
            engine::MaterialPtr see = m->Copy();
            // Scales the material's own alpha: 0.8 at opacity 0.5 becomes 0.4. This happens once,
            // so a later change of opacity has no effect on these copies.
            see->color.a *= opacity;
            MaterialTool::ChangeRenderMode(see.get(), engine::BlendMode::Fade);
            materials_transparent_.push_back(see);
        }
    }
}

void TransparentBehindFX::OnDestroy() { registered_.Leave(); }

bool TransparentBehindFX::ShouldSeeThrough() const {
    TheCamera* cam = TheCamera::Get();
    if (!cam) return false;
    engine::Vec3 p = cam->GetTargetPos(), f = cam->GetFacingFront();
    engine::Vec3 to = GetTransform().Position() - p;
    float d = glm::length(to);
    if (d >= distance) return false;
    // Negative when the object lies behind the target as the camera faces. With the target at the
    // origin and the front along +z, an object at z = -3 passes and one at z = 3 does not. The
    // first test avoids dividing by a zero length.
    return d < 1e-5f || glm::dot(to / d, f) < 0;
}

void TransparentBehindFX::Update() {
    // While the selectable is inactive the timer stands still and the object keeps the look it
    // had.
    if (Selectable* s = select_.get(); s && (!s->IsActive() || !s->IsActiveAndEnabled())) return;
    timer_ += engine::Time::DeltaTime();
    if (timer_ <= refresh_rate) return;
    timer_ = 0;
    SetMaterial(ShouldSeeThrough());
}

void TransparentBehindFX::SetMaterial(bool transparent) {
    see_through_ = transparent;
    size_t index = 0;
    for (auto& ref : renders_) {
        engine::MeshRenderer* r = ref.get();
        if (!r) continue;
        std::vector<engine::MaterialPtr> slots = r->GetMaterials();
        bool changed = false;
        for (auto& slot : slots) {
            if (index >= materials_.size()) break;
            const engine::MaterialPtr& want = transparent ? materials_transparent_[index] : materials_[index];
            ++index;
            // A null entry leaves the slot as it is. The comparison spares the renderer a new set
            // when nothing differs, though the first opaque refresh does swap the original
            // materials for this object's copies.
            if (want && want != slot) {
                slot = want;
                changed = true;
            }
        }
        if (changed) r->SetMaterials(std::move(slots));
    }
}

}  // namespace Kestrow
