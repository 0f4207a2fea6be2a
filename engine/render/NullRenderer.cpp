/*
 * Gives headless runs a renderer whose drawing calls do nothing, so callers need no separate path.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {
namespace {

// Headless: keeps the frame size, draws nothing, counts nothing.
class NullRenderer final : public Renderer {
public:
    bool IsNull() const override { return true; }
    void BeginFrame(int w, int h) override {
        width_ = w;
        height_ = h;
    }
    void DrawWorld(const RenderWorld&, const Camera&) override {}
    void DrawUi(const UiDrawList&) override {}
    void EndFrame() override { last_stats_ = {}; }
    // Sizes the image before returning false, so the caller gets an RGBA8 buffer of the asked size
    // but no rendered picture; a negative width or height becomes 0.
    bool RenderToImage(const RenderWorld&, const Camera&, int w, int h, Image& out) override {
        out.Resize(std::max(w, 0), std::max(h, 0), Image::Format::RGBA8);
        return false;
    }
    bool ReadFrame(Image&) override { return false; }
};

}  // namespace

std::unique_ptr<Renderer> CreateNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace engine
