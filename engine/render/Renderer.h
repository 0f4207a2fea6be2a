#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Image.h"
#include "engine/core/UiDrawList.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderWorld.h"

namespace engine {

struct RenderStats {
    int draw_calls = 0;
    int64_t triangles = 0;
};

// What the player's screen settings trade for speed: the world drawn at a fraction of the
// window's pixels (the interface stays sharp) and the shadow map's size.
struct RenderQuality {
    float scale = 1;         // 0.5 .. 1
    int shadow_size = 2048;  // texels a side
};

// Draws a frame: the 3D world through a camera, then the interface on top. The GL renderer
// needs a current GLES 3 context (the platform makes one); the null renderer draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual bool IsNull() const = 0;

    // Starts a frame of the given drawable size in pixels and resets the counters.
    virtual void BeginFrame(int width, int height) = 0;
    virtual void DrawWorld(const RenderWorld& world, const Camera& camera) = 0;
    virtual void DrawUi(const UiDrawList& list) = 0;
    // Finishes the frame and copies it to the window (the platform then swaps).
    virtual void EndFrame() = 0;

    // Renders into an image of w x h (top row first, transparent background when the camera
    // does not clear to the sky). Used for item icons. False when it cannot draw.
    virtual bool RenderToImage(const RenderWorld& world, const Camera& camera, int w, int h, Image& out) = 0;
    // The last finished frame, top row first. False when headless.
    virtual bool ReadFrame(Image& out) = 0;

    // Counters of the last finished frame.
    const RenderStats& Stats() const { return last_stats_; }
    int FrameWidth() const { return width_; }
    int FrameHeight() const { return height_; }
    void SetQuality(const RenderQuality& q) { quality_ = q; }
    const RenderQuality& Quality() const { return quality_; }

    // Writes the last frame as PNG. False with a message when headless or on a write error.
    bool SaveScreenshot(const std::string& path, std::string* error = nullptr);

protected:
    RenderStats stats_, last_stats_;
    RenderQuality quality_;
    int width_ = 0, height_ = 0;
};

// Writes an RGBA8 image as PNG (alpha kept). False with a message on failure.
bool WritePng(const Image& image, const std::string& path, std::string* error = nullptr);
// Reads a PNG (or any image stb reads) as RGBA8. False with a message on failure.
bool ReadImage(const std::string& path, Image& image, std::string* error = nullptr);

std::unique_ptr<Renderer> CreateNullRenderer();
// Needs the GL context current. Null when GLES 3 is not available (message logged).
std::unique_ptr<Renderer> CreateGlRenderer();

}  // namespace engine
