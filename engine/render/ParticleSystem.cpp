/*
 * Ties a scene component to a particle emitter held by the render world. Awake creates the
 * emitter, merges the preset with the component's overrides and registers with RenderSystem;
 * OnDestroy undoes both. The component keeps a handle, not a pointer, so Emitter looks the emitter
 * up again on each call, and its callers check for null.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Object.h"

namespace engine {

void ParticleSystem::Reflect(TypeBuilder& t) {
    t.Field("preset", &ParticleSystem::preset)
        .Field("play_on_awake", &ParticleSystem::play_on_awake)
        .Field("auto_destroy", &ParticleSystem::auto_destroy)
        .Field("rate", &ParticleSystem::rate)
        .Field("lifetime", &ParticleSystem::lifetime)
        .Field("size_start", &ParticleSystem::size_start)
        .Field("size_end", &ParticleSystem::size_end)
        .Field("duration", &ParticleSystem::duration)
        .Field("burst", &ParticleSystem::burst)
        .Field("color_start", &ParticleSystem::color_start)
        .Field("color_end", &ParticleSystem::color_end);
}

void ParticleSystem::Awake() {
    handle_ = RenderSystem::GetWorld().CreateEmitter();
    ParticleEmitter* e = Emitter();
    ParticleSettings s = ParticleSettings::Preset(preset.c_str());
    if (rate >= 0) s.rate = rate;
    // Zero is a real rate, size or burst, but a lifetime or duration of 0 leaves the preset's
    // value, as a negative one does.
    if (lifetime > 0) s.lifetime = lifetime;
    if (size_start >= 0) s.size_start = size_start;
    if (size_end >= 0) s.size_end = size_end;
    if (duration > 0) s.duration = duration;
    if (burst >= 0) s.burst = burst;
    if (color_start.a >= 0) s.color_start = color_start;
    if (color_end.a >= 0) s.color_end = color_end;
    e->settings = s;
    // Must precede Play, whose burst is placed with this transform at once.
    e->transform = GetTransform().LocalToWorldMatrix();
    RenderSystem::Get().Add(this);
    if (play_on_awake) e->Play();
}

void ParticleSystem::OnEnable() {
    if (ParticleEmitter* e = Emitter()) e->visible = true;
}

void ParticleSystem::OnDisable() {
    // Hiding leaves the playing state and the live particles untouched.
    if (ParticleEmitter* e = Emitter()) e->visible = false;
}

void ParticleSystem::OnDestroy() {
    RenderSystem::Get().Remove(this);
    RenderSystem::GetWorld().DestroyEmitter(handle_);
    handle_ = {};
}

ParticleEmitter* ParticleSystem::Emitter() const { return RenderSystem::GetWorld().GetEmitter(handle_); }

void ParticleSystem::Play() {
    if (ParticleEmitter* e = Emitter()) e->Play();
}
void ParticleSystem::Stop(bool clear) {
    if (ParticleEmitter* e = Emitter()) e->Stop(clear);
}
bool ParticleSystem::IsPlaying() const {
    ParticleEmitter* e = Emitter();
    return e && e->IsPlaying();
}

KESTROW_REGISTER_COMPONENT(ParticleSystem);

}  // namespace engine
