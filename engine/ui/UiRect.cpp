/*
 * Works out where an interface element sits. The anchors claim a share of the parent's size,
 * size_delta adds to it, and anchored_position offsets the pivot from its anchor point. Size and
 * LocalPosition compute this on demand up the parent chain, while Recalculate and Layout store
 * size_ and to_canvas_ and write x and y to the transform. A root canvas ends the chain and
 * supplies its own size.
 */
#include "engine/ui/UiRect.h"

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiAlphaGroup.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiMask.h"
#include "engine/ui/UiText.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiRect);

void UiRect::Reflect(TypeBuilder& t) {
    t.Field("anchor_min", &UiRect::anchor_min)
        .Field("anchor_max", &UiRect::anchor_max)
        .Field("pivot", &UiRect::pivot)
        .Field("anchored_position", &UiRect::anchored_position)
        .Field("size_delta", &UiRect::size_delta)
        .Custom("anchors", [](Component& c, const Json& j, LoadContext&) {
            // Shorthand: "stretch" or [min x, min y, max x, max y].
            auto& r = static_cast<UiRect&>(c);
            // Stretch also clears size_delta so the element matches its parent exactly; the array
            // form leaves size_delta as it was.
            if (j.is_string() && j.get<std::string>() == "stretch") {
                r.anchor_min = Vec2(0);
                r.anchor_max = Vec2(1);
                r.size_delta = Vec2(0);
                return;
            }
            Vec4 v;
            detail::ReadFloats(j, &v.x, 4, "\"stretch\" or [min x, min y, max x, max y]");
            r.anchor_min = Vec2(v.x, v.y);
            r.anchor_max = Vec2(v.z, v.w);
        });
}

// Moves the lower left corner and keeps the upper right one still. With pivot 0.5 and a shift of
// 10 the size drops by 10 and the position rises by 5, so the far edge moves 5 - 5 = 0.
void UiRect::SetOffsetMin(Vec2 v) {
    const Vec2 d = v - OffsetMin();
    size_delta -= d;
    anchored_position += d * (Vec2(1) - pivot);
}

// The mirror case: the lower left corner stays, so the position moves by the pivot's share of the
// growth.
void UiRect::SetOffsetMax(Vec2 v) {
    const Vec2 d = v - OffsetMax();
    size_delta += d;
    anchored_position += d * pivot;
}

// Solves the size formula for size_delta: stretched across a parent 300 wide, a wanted width of
// 200 stores -100.
void UiRect::SetSize(Vec2 size) { size_delta = size - (anchor_max - anchor_min) * ParentSize(); }

// Looks at the direct parent alone, so a plain object in between cuts the chain and ParentSize
// becomes zero.
UiRect* UiRect::ParentRect() const {
    Transform* p = GetObject() ? GetObject()->GetTransform().Parent() : nullptr;
    return p ? p->GetObject()->GetComponent<UiRect>() : nullptr;
}

UiCanvas* UiRect::Canvas() const {
    return GetObject() ? GetObject()->GetComponentInParent<UiCanvas>() : nullptr;
}

Vec2 UiRect::ParentSize() const {
    const UiRect* p = ParentRect();
    if (!p) return Vec2(0);
    return p->Size();
}

Vec2 UiRect::Size() const {
    // A canvas root takes its size from the canvas; others from their parent's size.
    if (const auto* c = GetObject() ? GetObject()->GetComponent<UiCanvas>() : nullptr; c && c->IsRoot())
        return c->RootSize(*this);
    return (anchor_max - anchor_min) * ParentSize() + size_delta;
}

Vec3 UiRect::LocalPosition() const {
    const UiRect* p = ParentRect();
    if (!p || (GetObject()->GetComponent<UiCanvas>() && GetObject()->GetComponent<UiCanvas>()->IsRoot()))
        return GetObject()->GetTransform().LocalPosition();
    const Vec2 ps = p->Size();
    const Vec2 parent_min = -p->pivot * ps;
    // Positions count from the parent's pivot. In a parent 200 wide with pivot 0.5 the left edge
    // is -100; anchors at 1 add 200, and an offset of -10 gives 90. Layout repeats this formula,
    // so the two must change together.
    const Vec2 anchor_ref = parent_min + ps * (anchor_min + (anchor_max - anchor_min) * pivot);
    const Vec2 pos = anchor_ref + anchored_position;
    return Vec3(pos, GetObject()->GetTransform().LocalPosition().z);
}

void UiRect::SetLocalPosition(const Vec3& p) {
    const Vec3 now = LocalPosition();
    // The stored position moves by the difference, which leaves anchors and size alone.
    // LocalPosition is then read again to bring the transform into line.
    anchored_position += Vec2(p) - Vec2(now);
    GetObject()->GetTransform().SetLocalPosition(Vec3(Vec2(LocalPosition()), p.z));
}

Vec3 UiRect::WorldPosition() const {
    // The root is placed first and the chain laid out next, because the transform read below
    // depends on both.
    if (UiCanvas* c = Canvas()) c->PlaceRoot();
    const_cast<UiRect*>(this)->Recalculate();
    return GetObject()->GetTransform().Position();
}

void UiRect::SetWorldPosition(const Vec3& p) {
    if (UiCanvas* c = Canvas()) c->PlaceRoot();
    const Transform* parent = GetObject()->GetTransform().Parent();
    const Vec3 local = parent ? parent->InverseTransformPoint(p) : p;
    if (ParentRect())
        SetLocalPosition(local);
    else
        GetObject()->GetTransform().SetLocalPosition(local);
}

void UiRect::Recalculate() {
    // Ancestors first, so every size this element depends on is fresh.
    UiRect* parent = ParentRect();
    const UiCanvas* own = GetObject()->GetComponent<UiCanvas>();
    if (own && own->IsRoot()) parent = nullptr;
    if (parent) {
        // The parent's size_ and to_canvas_ must be current before Layout reads them, so the
        // recursion climbs first and lays out on the way back.
        const_cast<UiRect*>(parent)->Recalculate();
        Layout(parent, parent->to_canvas_);
    } else {
        Layout(nullptr, UiAffine{});
    }
}

void UiRect::Layout(const UiRect* parent, const UiAffine& parent_to_canvas) {
    Transform& tr = GetObject()->GetTransform();
    // Without a parent the element starts a new canvas space: identity transform, and size from
    // the root canvas or plain size_delta.
    if (!parent) {
        const UiCanvas* canvas = GetObject()->GetComponent<UiCanvas>();
        size_ = canvas && canvas->IsRoot() ? canvas->RootSize(*this) : size_delta;
        to_canvas_ = UiAffine{};
        return;
    }
    const Vec2 ps = parent->size_;
    size_ = (anchor_max - anchor_min) * ps + size_delta;
    const Vec2 parent_min = -parent->pivot * ps;
    const Vec2 pos = parent_min + ps * (anchor_min + (anchor_max - anchor_min) * pivot) + anchored_position;
    const Vec3& lp = tr.LocalPosition();
    // Skipped when x and y already match, so an unchanged layout leaves the transform untouched; z
    // is kept as it was.
    if (lp.x != pos.x || lp.y != pos.y) tr.SetLocalPosition(Vec3(pos, lp.z));
    const Vec3 s = tr.LocalScale();
    const Quat& q = tr.LocalRotation();
    // Rotation about z only: the angle of the rotated x axis in the xy plane.
    float c = 1, sn = 0;
    if (q.x != 0 || q.y != 0 || q.z != 0) {
        const Vec3 x_axis = q * Vec3(1, 0, 0);
        const float angle = std::atan2(x_axis.y, x_axis.x);
        c = std::cos(angle);
        sn = std::sin(angle);
    }
    UiAffine local;
    // The two vectors are columns, the rotated x and y axes with their scales. A quarter turn with
    // scale 2 sends the x axis to about (0, 2).
    local.m = glm::mat2(Vec2(c * s.x, sn * s.x), Vec2(-sn * s.y, c * s.y));
    local.t = pos;
    to_canvas_ = parent_to_canvas * local;
}

}  // namespace engine

namespace engine {

const UiRect::Parts& UiRect::GetParts() {
    const auto& comps = GetObject()->Components();
    bool stale = !parts_.built || parts_.component_count != comps.size();
    for (uint8_t i = 0; i < parts_.graphic_count && !stale; ++i) stale = !parts_.graphics[i];
    // An element may have no group or mask, so a plain null test here would rebuild the cache on
    // every call.
    if (!stale && parts_.group.IsDead()) stale = true;
    if (!stale && parts_.mask.IsDead()) stale = true;
    if (!stale) return parts_;
    parts_ = Parts{};
    for (auto& comp : comps) {
        Component* c = comp.get();
        if (c == this) continue;
        if (auto* g = dynamic_cast<UiGraphic*>(c)) {
            // The first four graphics are kept, in component order. For text the last one found
            // wins, while group and mask keep the first.
            if (parts_.graphic_count < 4) parts_.graphics[parts_.graphic_count++] = g;
            if (auto* t = dynamic_cast<UiText*>(g)) parts_.fitting_text = t;
        } else if (auto* a = dynamic_cast<UiAlphaGroup*>(c)) {
            if (!parts_.group) parts_.group = a;
        } else if (auto* m = dynamic_cast<UiMask*>(c)) {
            if (!parts_.mask) parts_.mask = m;
        }
    }
    parts_.component_count = comps.size();
    parts_.built = true;
    return parts_;
}

}  // namespace engine
