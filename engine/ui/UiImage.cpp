/*
 * Holds what an image shows and how, and turns that into triangles. Templates fill the fields
 * through Reflect, code uses the setters, and Build hands the lot to UiImageMesh according to the
 * image type. The sprite is a borrowed pointer, and without one the image still draws as a plain
 * quad.
 */
#include "engine/ui/UiImage.h"

#include <algorithm>

#include "engine/scene/Reflection.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSprites.h"

namespace engine {

KESTROW_REGISTER_COMPONENT(UiImage);

template <>
struct EnumNames<UiImageType> {
    static constexpr std::pair<UiImageType, const char*> values[] = {
        {UiImageType::Simple, "simple"}, {UiImageType::Sliced, "sliced"}, {UiImageType::Filled, "filled"}};
};
template <>
struct EnumNames<UiFillMethod> {
    static constexpr std::pair<UiFillMethod, const char*> values[] = {
        {UiFillMethod::Horizontal, "horizontal"},
        {UiFillMethod::Vertical, "vertical"},
        {UiFillMethod::Radial360, "radial360"}};
};

void UiImage::Reflect(TypeBuilder& t) {
    UiGraphic::Reflect(t);
    t.Field("image_type", &UiImage::type)
        .Field("fill_method", &UiImage::fill_method)
        .Field("fill_origin", &UiImage::fill_origin)
        .Field("fill_amount", &UiImage::fill_amount)
        .Field("fill_clockwise", &UiImage::fill_clockwise)
        .Custom(
            "sprite",
            [](Component& c, const Json& j, LoadContext&) {
                // JSON null clears the sprite, while an unknown name is an error and leaves the
                // current one in place.
                if (j.is_null()) {
                    static_cast<UiImage&>(c).SetSprite(nullptr);
                    return;
                }
                if (!j.is_string()) throw FieldError("expected a sprite name");
                if (!static_cast<UiImage&>(c).SetSprite(j.get<std::string>()))
                    throw FieldError("unknown sprite \"" + j.get<std::string>() + "\"");
            },
            [](const Component& c) -> Json {
                // Written back as the sprite's name, or null for none, which the reader above
                // accepts again.
                auto* s = static_cast<const UiImage&>(c).Sprite();
                return s ? Json(s->name) : Json(nullptr);
            });
}

bool UiImage::SetSprite(const std::string& name) {
    const UiSprite* s = UiSprites::Find(name);
    if (!s) return false;
    sprite_ = s;
    return true;
}

// Reflection and direct writes to the public field bypass this clamp, so the mesh builder clamps
// the amount again.
void UiImage::SetFillAmount(float v) { fill_amount = std::clamp(v, 0.0f, 1.0f); }

void UiImage::SetNativeSize() {
    UiRect* r = Rect();
    if (!r || !sprite_) return;
    // With both anchors at one point the parent's size contributes nothing, so size_delta alone is
    // the element's size.
    r->anchor_max = r->anchor_min;
    r->size_delta = sprite_->NativeSize();
}

void UiImage::Build(UiGeometry& out, Vec2 min, Vec2 max, float) {
    switch (type) {
        case UiImageType::Simple:
            UiImageMesh::Simple(out, min, max, sprite_);
            break;
        case UiImageType::Sliced:
            // Sliced takes its sprite by reference, so an image without one must go to the plain
            // quad instead.
            if (sprite_)
                UiImageMesh::Sliced(out, min, max, *sprite_);
            else
                UiImageMesh::Simple(out, min, max, nullptr);
            break;
        case UiImageType::Filled:
            UiImageMesh::Filled(out, min, max, sprite_, fill_method, fill_origin, fill_amount,
                                fill_clockwise);
            break;
    }
}

}  // namespace engine
