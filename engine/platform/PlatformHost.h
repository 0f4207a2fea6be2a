#pragma once
#include <memory>

#include "engine/platform/Platform.h"
#include "engine/runtime/Host.h"

namespace engine {

// Runs the engine loop on a platform: gives the render system the platform's renderer and
// frame size, gives Audio the device, and at the end of each frame clears the input edges
// and advances the audio clock. Works for both the window and headless.
class PlatformHost final : public Host {
public:
    explicit PlatformHost(std::unique_ptr<Platform> platform);
    ~PlatformHost() override;

    bool Headless() const override { return platform_->Headless(); }
    bool PumpEvents() override;
    void Present() override { platform_->Present(); }
    double Now() override { return platform_->Now(); }
    Platform& GetPlatform() { return *platform_; }

private:
    class FrameEnd;
    std::unique_ptr<Platform> platform_;
    std::unique_ptr<FrameEnd> frame_end_;
};

}  // namespace engine
