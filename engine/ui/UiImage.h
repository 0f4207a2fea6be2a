#pragma once
#include <string>

#include "engine/ui/UiGraphic.h"
#include "engine/ui/UiImageMesh.h"

namespace engine {

// A sprite (or a plain colour without one): simple, 9-sliced, or filled horizontally,
// vertically or radially over 360 degrees.
class UiImage : public UiGraphic {
public:
    UiImageType type = UiImageType::Simple;
    UiFillMethod fill_method = UiFillMethod::Horizontal;
    UiFillOrigin fill_origin = 0;
    float fill_amount = 1;
    bool fill_clockwise = true;

    static void Reflect(TypeBuilder& t);

    // By name from UiSprites; false (and no change) when unknown.
    bool SetSprite(const std::string& name);
    void SetSprite(const UiSprite* sprite) { sprite_ = sprite; }
    const UiSprite* Sprite() const { return sprite_; }
    void SetFillAmount(float v);
    // Sizes the rectangle to the sprite's own size.
    void SetNativeSize();

    void Build(UiGeometry& out, Vec2 min, Vec2 max, float pixels_per_unit) override;
    const Image* Texture() const override { return sprite_ ? sprite_->atlas : nullptr; }

private:
    const UiSprite* sprite_ = nullptr;
};

}  // namespace engine
