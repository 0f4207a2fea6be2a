/*
 * Connects a platform to the engine's global services for as long as the host lives. The
 * constructor hands over the audio device, renderer and frame size and registers a system for the
 * end of the frame; the destructor undoes this while the platform still exists.
 */
#include "engine/platform/PlatformHost.h"

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/WindowKeeper.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

namespace engine {

// Input edges live for one whole frame, so they are cleared only once it is over.
class PlatformHost::FrameEnd final : public System {
public:
    int Order() const override { return 1000; }
    void OnEndFrame() override {
        Input::EndFrame();
        Audio::Update(Time::UnscaledDeltaTime());
    }
};

PlatformHost::PlatformHost(std::unique_ptr<Platform> platform)
    : platform_(std::move(platform)), frame_end_(std::make_unique<FrameEnd>()) {
    Audio::SetBackend(platform_->TakeAudioBackend());
    RenderSystem& rs = RenderSystem::Get();
    rs.SetRenderer(&platform_->GetRenderer());
    rs.SetFrameSize(platform_->DrawableWidth(), platform_->DrawableHeight());
    rs.Install();
    World::AddSystem(frame_end_.get());
}

// The body runs before the members are destroyed, so World and RenderSystem let go of their
// pointers while the objects are still there.
PlatformHost::~PlatformHost() {
    World::RemoveSystem(frame_end_.get());
    RenderSystem::Get().SetRenderer(nullptr);
    Audio::Shutdown();  // the device goes with the platform
}

bool PlatformHost::PumpEvents() {
    bool alive = platform_->PumpEvents();
    if (!platform_->Headless()) WindowKeeper::Frame(*platform_);
    // Read after the events and the F11 check, so a size changed by either is picked up in this
    // same call.
    RenderSystem::Get().SetFrameSize(platform_->DrawableWidth(), platform_->DrawableHeight());
    return alive;
}

}  // namespace engine
