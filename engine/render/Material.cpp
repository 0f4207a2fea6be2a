/*
 * Creates and copies materials and turns a blend mode into the blend factors, depth write, flags
 * and queue that belong together.
 */
#include "engine/render/Material.h"

namespace engine {

std::shared_ptr<Material> Material::Create(const std::string& name, Color color, Shading shading) {
    auto m = std::make_shared<Material>();
    m->name = name;
    m->color = color;
    m->shading = shading;
    // Water starts in fade mode; the other shadings keep the opaque defaults.
    if (shading == Shading::Water) m->SetRenderMode(BlendMode::Fade);
    return m;
}

// Blend state and mode come along, while the texture pointer still refers to the same image.
std::shared_ptr<Material> Material::Copy() const { return std::make_shared<Material>(*this); }

void Material::SetRenderMode(BlendMode mode) {
    mode_ = mode;
    switch (mode) {
        case BlendMode::Opaque:
            src_blend = BlendFactor::One;
            dst_blend = BlendFactor::Zero;
            depth_write = true;
            alpha_test = alpha_blend = premultiply = false;
            render_queue = kQueueGeometry;
            break;
        case BlendMode::Cutout:
            src_blend = BlendFactor::One;
            dst_blend = BlendFactor::Zero;
            depth_write = true;
            alpha_test = true;
            alpha_blend = premultiply = false;
            render_queue = kQueueAlphaTest;
            break;
        case BlendMode::Fade:
            // An alpha of 0.25 gives a quarter of the surface plus three quarters of what is
            // behind it.
            src_blend = BlendFactor::SrcAlpha;
            dst_blend = BlendFactor::OneMinusSrcAlpha;
            depth_write = false;
            alpha_test = false;
            alpha_blend = true;
            premultiply = false;
            render_queue = kQueueTransparent;
            break;
        case BlendMode::Transparent:
            // Premultiplied colour already contains alpha, so a SrcAlpha factor here would apply
            // it twice.
            src_blend = BlendFactor::One;
            dst_blend = BlendFactor::OneMinusSrcAlpha;
            depth_write = false;
            alpha_test = alpha_blend = false;
            premultiply = true;
            render_queue = kQueueTransparent;
            break;
    }
}

}  // namespace engine
