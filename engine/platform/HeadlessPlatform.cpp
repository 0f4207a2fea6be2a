/*
 * Runs the engine without a window, using a null renderer, null audio and a clock driven by calls
 * instead of real time. The size given at creation never changes, and frame cap and vsync requests
 * do nothing.
 */
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {

// No window: the frame size is fixed, time moves one step per frame so runs repeat.
class HeadlessPlatform final : public Platform {
public:
    HeadlessPlatform(double dt, int w, int h) : dt_(dt), w_(w), h_(h), renderer_(CreateNullRenderer()) {
        Input::SetScreenSize(Vec2(w, h));
    }
    bool Headless() const override { return true; }
    // Never reports a closed window, so the run has to be ended some other way.
    bool PumpEvents() override { return true; }
    void Present() override {}
    // Each call advances the clock, so an extra call in a frame makes time run faster.
    double Now() override { return now_ += dt_; }
    Renderer& GetRenderer() override { return *renderer_; }
    int DrawableWidth() const override { return w_; }
    int DrawableHeight() const override { return h_; }
    void SetFrameCap(double) override {}
    void SetVsync(bool) override {}
    std::unique_ptr<AudioBackend> TakeAudioBackend() override { return std::make_unique<NullAudioBackend>(); }

private:
    double dt_, now_ = 0;
    int w_, h_;
    std::unique_ptr<Renderer> renderer_;
};

}  // namespace

std::unique_ptr<Platform> Platform::CreateHeadless(double fixed_dt, int width, int height) {
    return std::make_unique<HeadlessPlatform>(fixed_dt, width, height);
}

}  // namespace engine
