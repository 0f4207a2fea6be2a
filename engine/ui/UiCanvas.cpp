/*
 * Places trees of interface rectangles on the screen or in the world and converts points between
 * screen pixels, canvas units and world space. Enabled canvases join one shared list, from which
 * the roots are picked in draw order. Layout runs from the top down: the root transform is set to
 * suit the mode, then each rectangle is laid out from its parent's result. Screen size and camera
 * are asked of UiSystem at each call. Layout and point conversion both go through ScaleFactor, so
 * a change there moves what is drawn and what is hit together.
 */
#include "engine/ui/UiCanvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/UiSystem.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiCanvas);

template <>
struct EnumNames<UiRenderMode> {
    static constexpr std::pair<UiRenderMode, const char*> values[] = {{UiRenderMode::ScreenCamera, "camera"},
                                                                      {UiRenderMode::Overlay, "overlay"},
                                                                      {UiRenderMode::World, "world"}};
};
template <>
struct EnumNames<UiScaleMode> {
    static constexpr std::pair<UiScaleMode, const char*> values[] = {
        {UiScaleMode::ConstantPixelSize, "constant"},
        {UiScaleMode::ScaleWithScreenSize, "screen"},
        {UiScaleMode::Expand, "expand"}};
};

namespace {
// Built on the first call, so the list exists however early a canvas joins it.
Registry<UiCanvas>& Live() {
    static Registry<UiCanvas> list;
    return list;
}
// Draw order differs from the order of the enum's values, so the enum can't be compared directly.
int ModeRank(UiRenderMode m) {
    return m == UiRenderMode::World ? 0 : m == UiRenderMode::ScreenCamera ? 1 : 2;
}
}  // namespace

void UiCanvas::Reflect(TypeBuilder& t) {
    t.Field("mode", &UiCanvas::mode)
        .Field("sort_order", &UiCanvas::sort_order)
        .Field("scale_mode", &UiCanvas::scale_mode)
        .Field("reference_resolution", &UiCanvas::reference_resolution)
        .Field("match_width_or_height", &UiCanvas::match_width_or_height)
        .Field("scale_factor", &UiCanvas::scale_factor)
        .Field("plane_distance", &UiCanvas::plane_distance)
        .Field("keep_across_loads", &UiCanvas::keep_across_loads);
}

// Root() relies on the rectangle added here. The keep flag acts only on a canvas without a parent.
void UiCanvas::Awake() {
    if (!GetObject()->GetComponent<UiRect>()) GetObject()->AddComponent<UiRect>();
    if (keep_across_loads && !GetObject()->GetTransform().Parent()) Object::DontDestroyOnLoad(GetObject());
}

void UiCanvas::OnEnable() { registered_.Join(Live(), this); }
void UiCanvas::OnDisable() { registered_.Leave(); }
void UiCanvas::OnDestroy() { registered_.Leave(); }

// Unlike Sorted, this also yields canvases nested in others.
Registry<UiCanvas>::Walk UiCanvas::All() { return Live().All(); }

std::vector<UiCanvas*> UiCanvas::Sorted() {
    std::vector<UiCanvas*> out =
        Live().Filter([](const UiCanvas* c) { return c->IsActiveAndEnabled() && c->IsRoot(); });
    const UiCamera& cam = UiSystem::Get().Camera();
    std::stable_sort(out.begin(), out.end(), [&](const UiCanvas* a, const UiCanvas* b) {
        if (ModeRank(a->mode) != ModeRank(b->mode)) return ModeRank(a->mode) < ModeRank(b->mode);
        if (a->sort_order != b->sort_order) return a->sort_order < b->sort_order;
        if (a->mode == UiRenderMode::World) {  // farther ones first, so nearer ones cover them
            const float da = cam.WorldToScreen(a->GetObject()->GetTransform().Position()).z;
            const float db = cam.WorldToScreen(b->GetObject()->GetTransform().Position()).z;
            return da > db;
        }
        // Full ties compare equal, and the stable sort then keeps them in list order, so they
        // don't swap between calls.
        return false;
    });
    return out;
}

// The search starts at the parent, so the canvas can't find itself.
bool UiCanvas::IsRoot() const {
    const Transform* p = GetObject()->GetTransform().Parent();
    return !p || !p->GetObject()->GetComponentInParent<UiCanvas>();
}

// The fallbacks to 1 keep the result above zero, which matters because RootSize and ScreenToCanvas
// divide by it.
float UiCanvas::ScaleFactor() const {
    if (mode == UiRenderMode::World) return 1;
    if (scale_mode == UiScaleMode::ConstantPixelSize) return scale_factor > 0 ? scale_factor : 1;
    const Vec2 screen = UiSystem::Get().ScreenSize();
    if (screen.x <= 0 || screen.y <= 0 || reference_resolution.x <= 0 || reference_resolution.y <= 0)
        return 1;
    // A 1600x600 screen with an 800x600 reference gives min(2, 1) = 1, so the canvas becomes
    // 1600x600 units.
    if (scale_mode == UiScaleMode::Expand)
        return std::min(screen.x / reference_resolution.x, screen.y / reference_resolution.y);
    // Blend width and height matching in log space, so halfway means the geometric mean.
    const float lw = std::log2(screen.x / reference_resolution.x);
    const float lh = std::log2(screen.y / reference_resolution.y);
    const float m = std::clamp(match_width_or_height, 0.0f, 1.0f);
    // For 1600x600 against 800x600, lw is 1 and lh is 0: a match of 0 gives 2, 1 gives 1, and 0.5
    // gives about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

Vec2 UiCanvas::RootSize(const UiRect& root) const {
    if (mode == UiRenderMode::World) return root.size_delta;
    return UiSystem::Get().ScreenSize() / ScaleFactor();
}

Vec2 UiCanvas::CanvasSize() const {
    const UiRect* r = Root();
    return r ? RootSize(*r) : Vec2(0);
}

UiRect* UiCanvas::Root() const { return GetObject()->GetComponent<UiRect>(); }

void UiCanvas::PlaceRoot() {
    if (!IsRoot() || mode == UiRenderMode::World) return;
    Transform& tr = GetObject()->GetTransform();
    const Vec2 screen = UiSystem::Get().ScreenSize();
    const float sf = ScaleFactor();
    if (UiRect* r = Root()) r->pivot = Vec2(0.5f);  // canvas points are measured from the centre
    const Vec2 centre = screen * 0.5f;
    // Only when it changed: moving the root marks the whole tree as moved.
    auto place = [&tr](const Vec3& p, const Quat& q, const Vec3& s) {
        if (tr.LocalPosition() != p || tr.LocalRotation() != q) tr.SetPositionAndRotation(p, q);
        if (tr.LocalScale() != s) tr.SetLocalScale(s);
    };
    if (mode == UiRenderMode::Overlay) {
        place(Vec3(centre, 0), math::kIdentity, Vec3(sf));
        return;
    }
    const UiCamera& cam = UiSystem::Get().Camera();
    const float d = plane_distance;
    // The camera's axes and scale are found by projecting neighbouring points: one pixel right,
    // one pixel up and one unit deeper, all measured from the screen centre at the plane's depth.
    const Vec3 o = cam.ScreenToWorld(centre, d);
    const Vec3 right = cam.ScreenToWorld(centre + Vec2(1, 0), d) - o;
    const Vec3 up = cam.ScreenToWorld(centre + Vec2(0, 1), d) - o;
    const Vec3 fwd = cam.ScreenToWorld(centre, d + 1) - o;
    const float world_per_pixel = math::Length(right);
    // World units per pixel times pixels per canvas unit gives the world size of one canvas unit.
    place(o, math::LookRotation(math::Normalized(fwd), math::Normalized(up)), Vec3(world_per_pixel * sf));
}

// PlaceRoot comes first because it sets the pivot that canvas points are measured from. The root
// gets the identity transform, which makes its own space the canvas space.
void UiCanvas::LayoutTree() {
    PlaceRoot();
    UiRect* root = Root();
    if (!root) return;
    root->Layout(nullptr, UiAffine{});
    LayoutChildren(*root);
}

void UiCanvas::LayoutChildren(const UiRect& parent) {
    for (Transform* ch : parent.GetObject()->GetTransform().Children()) {
        Object* o = ch->GetObject();
        if (o->IsDestroyed()) continue;
        UiRect* r = o->GetComponent<UiRect>();
        // A child without a rectangle ends the descent, so rectangles below it are not laid out
        // from here.
        if (!r) continue;
        r->Layout(&parent, parent.ToCanvas());
        LayoutChildren(*r);
    }
}

Vec2 UiCanvas::CanvasToScreen(Vec2 p) const {
    if (mode == UiRenderMode::World) return Vec2(UiSystem::Get().Camera().WorldToScreen(CanvasToWorld(p)));
    // With a 1600x900 screen and a factor of 2, point (100, 50) lands on pixel (1000, 550).
    return UiSystem::Get().ScreenSize() * 0.5f + p * ScaleFactor();
}

// Uses the root's transform as it stands, so camera and overlay canvases need PlaceRoot to have
// run since the last change.
Vec3 UiCanvas::CanvasToWorld(Vec2 p) const { return GetObject()->GetTransform().TransformPoint(Vec3(p, 0)); }

bool UiCanvas::ScreenToCanvas(Vec2 screen, Vec2& out, float* distance) const {
    if (mode != UiRenderMode::World) {
        out = (screen - UiSystem::Get().ScreenSize() * 0.5f) / ScaleFactor();
        if (distance) *distance = mode == UiRenderMode::Overlay ? 0 : plane_distance;
        return true;
    }
    // Ray through the pixel against the canvas plane, in the canvas's own space.
    const UiCamera& cam = UiSystem::Get().Camera();
    const Transform& tr = GetObject()->GetTransform();
    const Vec3 a = tr.InverseTransformPoint(cam.ScreenToWorld(screen, 1));
    const Vec3 b = tr.InverseTransformPoint(cam.ScreenToWorld(screen, 2));
    const float dz = b.z - a.z;
    if (std::abs(dz) < 1e-9f) return false;
    // If a.z is -9 and b.z is -8, t is 9 and the plane is hit at depth 10. On a false return, out
    // and distance stay untouched.
    const float t = -a.z / dz;     // in depth units beyond 1
    if (1 + t <= 0) return false;  // behind the camera
    const Vec3 hit = a + (b - a) * t;
    out = Vec2(hit);
    if (distance) *distance = 1 + t;
    return true;
}

float UiCanvas::PixelsPerUnit() const {
    if (mode != UiRenderMode::World) return ScaleFactor();
    const Vec2 a = CanvasToScreen(Vec2(0)), b = CanvasToScreen(Vec2(1, 0)), c = CanvasToScreen(Vec2(0, 1));
    // The larger axis counts, so text on a tilted canvas keeps enough pixels along its less
    // shortened side.
    const float ppu = std::max(glm::length(b - a), glm::length(c - a));
    // Written as a negation so that NaN is caught along with zero.
    if (!(ppu > 0) || !std::isfinite(ppu)) return 1;
    // Steps of about 12%, so a canvas moving in depth does not rasterise a new size each frame.
    return std::exp2(std::round(std::log2(ppu) * 6) / 6);
}

}  // namespace engine
