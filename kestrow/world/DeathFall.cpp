#include "kestrow/world/DeathFall.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "kestrow/world/Destructible.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(DeathFall);

namespace {
constexpr float kDeathFallTallest = 1.6f;  // taller than this, a thing topples rather than shrinks
}

void DeathFall::Begin(Destructible& d, engine::Vec3 from_pos) {
    engine::Object* o = d.GetObject();
    if (!o || o->GetComponent<DeathFall>()) return;
    if (o->GetComponentInChildren<engine::Animator>()) {
        // A creature: its body stays for destroy_delay in the death pose; the fade takes the end.
        DeathFall* f = o->AddComponent<DeathFall>();
        f->kind_ = Kind::Corpse;
        f->wait_ = std::max(d.destroy_delay - kFadeSeconds, 0.0f);
        return;
    }
    if (d.destroy_delay > 0) return;  // it stays a while by itself
    engine::Transform* model = o->GetTransform().Find("Model");
    if (!model) return;
    float height = 0;
    for (engine::MeshRenderer* r : model->GetObject()->GetComponentsInChildren<engine::MeshRenderer>())
        height = std::max(height, r->WorldBounds().Max().y - o->GetTransform().Position().y);
    if (height <= 0) return;
    // The model outlives its object, which goes at the end of this frame.
    model->SetParent(nullptr, true);
    engine::Object* shown = model->GetObject();
    shown->name = o->name + " (falling)";
    DeathFall* f = shown->AddComponent<DeathFall>();
    f->kind_ = height > kDeathFallTallest ? Kind::Topple : Kind::Shrink;
    f->start_rot_ = model->Rotation();
    f->start_pos_ = model->Position();
    f->start_scale_ = model->LocalScale();
    engine::Vec3 away = model->Position() - from_pos;
    away.y = 0;
    if (glm::length(away) < 0.01f) away = engine::Vec3(0, 0, 1);
    away = glm::normalize(away);
    f->axis_ = glm::normalize(glm::cross(engine::Vec3(0, 1, 0), away));
    for (engine::MeshRenderer* r : shown->GetComponentsInChildren<engine::MeshRenderer>())
        r->SetCastShadows(false);
    engine::Object::Destroy(shown, f->FadeFrom() + kFadeSeconds + 0.1f);
}

float DeathFall::FadeFrom() const {
    switch (kind_) {
        case Kind::Topple:
            return kToppleSeconds;
        case Kind::Shrink:
            return 0.2f;
        case Kind::Corpse:
            return wait_;
    }
    return 0;
}

float DeathFall::Progress() const { return std::clamp(age_ / (FadeFrom() + kFadeSeconds), 0.0f, 1.0f); }

void DeathFall::Update() {
    age_ += engine::Time::DeltaTime();
    engine::Transform& t = GetTransform();
    if (kind_ == Kind::Topple) {
        // Slow at first, then faster, as a trunk goes over; it settles just past flat.
        const float u = std::clamp(age_ / kToppleSeconds, 0.0f, 1.0f);
        const float angle = 1.62f * u * u;
        t.SetRotation(glm::angleAxis(angle, axis_) * start_rot_);
    }
    const float fade = std::clamp((age_ - FadeFrom()) / kFadeSeconds, 0.0f, 1.0f);
    if (fade <= 0) return;
    if (kind_ == Kind::Shrink)
        t.SetLocalScale(start_scale_ * (1 - 0.7f * fade));
    else if (kind_ == Kind::Topple)
        t.SetPosition(start_pos_ - engine::Vec3(0, 0.4f * fade, 0));
    SetAlpha(1 - fade);
}

void DeathFall::SetAlpha(float a) {
    for (engine::MeshRenderer* r : GetObject()->GetComponentsInChildren<engine::MeshRenderer>()) {
        std::vector<engine::MaterialPtr> mats = r->GetMaterials();
        for (engine::MaterialPtr& m : mats) {
            if (!m) continue;
            // Its own see-through copies the first time, so the shared materials stay solid.
            if (!faded_) {
                m = std::make_shared<engine::Material>(*m);
                m->SetRenderMode(engine::BlendMode::Transparent);
            }
            m->color.a = a;
        }
        r->SetMaterials(std::move(mats));
    }
    faded_ = true;
}

}  // namespace Kestrow
