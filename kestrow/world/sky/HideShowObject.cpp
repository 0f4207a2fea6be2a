/*
 * Three small components for scene objects. The first sets its object active or inactive at start
 * from the saved game and passes later Show and Hide calls to the UniqueID on the same object,
 * which Awake must have found before Start reads it. The others turn on shadow receiving for a
 * renderer and forward clip names to the audio with their own channel and volume.
 */
#include "kestrow/world/sky/HideShowObject.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {

KESTROW_REGISTER_COMPONENT(HideShowObject);
KESTROW_REGISTER_COMPONENT(SpriteShadow);
KESTROW_REGISTER_COMPONENT(PlayAudioAnim);

void HideShowObject::Reflect(engine::TypeBuilder& t) {
    t.Field("visible_at_start", &HideShowObject::visible_at_start);
}

void HideShowObject::Awake() { unique_id_ = GetObject()->GetComponent<UniqueID>(); }

bool HideShowObject::HasUID() const { return unique_id_ && unique_id_->HasUID(); }

void HideShowObject::Start() {
    if (!HasUID()) {
        // Logged just for objects that start in the first tenth of a second of the run. In both
        // cases the object keeps the active state it already has.
        if (engine::Time::RealtimeSinceStartup() < 0.1)
            engine::Log::Error("UID is empty on " + GetObject()->name +
                               ". It is required for HideShowObject");
        return;
    }
    const PlayerData* d = PlayerData::Get();
    const std::string& uid = unique_id_->unique_id;
    // A state in the save wins over visible_at_start, which counts until one has been recorded for
    // this uid.
    if (d && d->HasHiddenState(uid))
        GetObject()->SetActive(!d->IsObjectHidden(uid));
    else
        GetObject()->SetActive(visible_at_start);
}

void HideShowObject::Show() {
    if (UniqueID* u = unique_id_.get()) u->Show();
}

void HideShowObject::Hide() {
    if (UniqueID* u = unique_id_.get()) u->Hide();
}

void SpriteShadow::Start() {
    if (auto* r = GetObject()->GetComponent<engine::MeshRenderer>()) r->SetReceiveShadows(true);
}

void PlayAudioAnim::Reflect(engine::TypeBuilder& t) {
    t.Field("channel", &PlayAudioAnim::channel).Field("volume", &PlayAudioAnim::volume);
}

void PlayAudioAnim::PlaySound(const std::string& clip) {
    if (TheAudio* a = TheAudio::Get()) a->PlaySFX(channel, clip, volume, true);
}

void PlayAudioAnim::PlayMusic(const std::string& clip) {
    if (TheAudio* a = TheAudio::Get()) a->PlayMusic(channel, clip, volume, true);
}

}  // namespace Kestrow
