/*
 * Scales the particle rates and sound volumes under a weather effect by one level between 0 and 1.
 * Start records the authored values and silences the effect, Update raises the level, and FadeOut
 * turns it downwards and schedules the object's removal. Apply multiplies the recorded values, so
 * repeated fades lose nothing.
 */
#include "kestrow/world/sky/WeatherFade.h"

#include <algorithm>

#include "engine/audio/AudioSourceComponent.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(WeatherFade);

void WeatherFade::Reflect(engine::TypeBuilder& t) { t.Field("seconds", &WeatherFade::seconds); }

void WeatherFade::Start() {
    for (engine::ParticleSystem* p : GetObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
        engine::ParticleEmitter* e = p->Emitter();
        // A system without an emitter still takes a place, as Apply matches rates to systems by
        // position.
        rates_.push_back(e ? e->settings.rate : 0);
    }
    for (engine::AudioSourceComponent* a :
         GetObject()->GetComponentsInChildren<engine::AudioSourceComponent>())
        volumes_.push_back(a->Volume());
    started_ = true;
    Apply();
}

void WeatherFade::Update() {
    // The floor keeps a fade of zero seconds from dividing by zero; it then finishes almost at
    // once.
    const float step = engine::Time::DeltaTime() / std::max(seconds, 0.01f);
    const float before = level_;
    level_ = std::clamp(level_ + (leaving_ ? -step : step), 0.0f, 1.0f);
    if (level_ != before) Apply();
}

void WeatherFade::Apply() {
    if (!started_) return;
    size_t i = 0;
    for (engine::ParticleSystem* p : GetObject()->GetComponentsInChildren<engine::ParticleSystem>()) {
        if (i >= rates_.size()) break;
        if (engine::ParticleEmitter* e = p->Emitter()) e->settings.rate = rates_[i] * level_;
        ++i;
    }
    i = 0;
    for (engine::AudioSourceComponent* a :
         GetObject()->GetComponentsInChildren<engine::AudioSourceComponent>()) {
        // Sources beyond those recorded in Start have no authored volume to scale and are left
        // alone.
        if (i >= volumes_.size()) break;
        a->SetVolume(volumes_[i++] * level_);
    }
}

void WeatherFade::FadeOut(engine::Object* fx) {
    if (!fx || fx->IsDestroyed()) return;
    WeatherFade* f = fx->GetComponent<WeatherFade>();
    if (!f) {
        engine::Object::Destroy(fx);
        return;
    }
    // Update does the fading from here; with the default 2.5 seconds the object goes after 4.
    f->leaving_ = true;
    // The last drops are still falling when the sound has gone: let them land.
    engine::Object::Destroy(fx, f->seconds + 1.5f);
}

}  // namespace Kestrow
