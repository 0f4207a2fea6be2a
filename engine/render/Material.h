#pragma once
#include <memory>
#include <string>

#include "engine/core/Image.h"
#include "engine/core/Math.h"

namespace engine {

// How a material blends. Values are stored in content and never renumbered.
enum class BlendMode : int { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

// Which shader program draws the material.
enum class Shading : int { Lit = 0, Unlit = 1, Terrain = 2, Water = 3 };

enum class BlendFactor : int { Zero, One, SrcAlpha, OneMinusSrcAlpha };

// A surface description. Renderers hold shared pointers; Copy() gives an independent one
// (tints and see-through copies must not change every object using the original).
class Material {
public:
    std::string name;
    Shading shading = Shading::Lit;
    bool has_color = true;
    Color color{1, 1, 1, 1};
    const Image* texture = nullptr;  // main texture; null: white
    Color emission{0, 0, 0, 1};
    float cutoff = 0.5f;  // alpha-test threshold in cut-out mode
    bool cast_shadows = true;
    bool receive_shadows = true;
    bool double_sided = false;

    // Blend state; SetRenderMode keeps them consistent.
    BlendFactor src_blend = BlendFactor::One;
    BlendFactor dst_blend = BlendFactor::Zero;
    bool depth_write = true;
    bool alpha_test = false;
    bool alpha_blend = false;
    bool premultiply = false;
    int render_queue = kQueueGeometry;

    static constexpr int kQueueGeometry = 2000;
    static constexpr int kQueueAlphaTest = 2450;
    static constexpr int kQueueTransparent = 3000;

    static std::shared_ptr<Material> Create(const std::string& name, Color color = {},
                                            Shading shading = Shading::Lit);
    std::shared_ptr<Material> Copy() const;

    void SetRenderMode(BlendMode mode);
    BlendMode GetRenderMode() const { return mode_; }
    // Drawn after the opaque pass and sorted back to front.
    bool IsTransparent() const { return render_queue >= kQueueTransparent; }

private:
    BlendMode mode_ = BlendMode::Opaque;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
