/*
 * Saves the running game on four triggers: the app going to the background, a scene change, the
 * player's pause and a timer in game hours. The first two arrive through events hooked in Install,
 * the other two are noticed in OnEndFrame, and all of them go through SaveNow. SaveNow keeps the
 * figures that the timer reads: the game time of the last save and the real time before which it
 * must not retry.
 */
#include "kestrow/game/AutoSave.h"

#include <algorithm>

#include "engine/core/AppEvents.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/lang/LanguageTexts.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/FeedbackToast.h"
#include "kestrow/world/actions/PanelRequests.h"

namespace Kestrow {

AutoSave& AutoSave::Get() {
    static AutoSave instance;
    return instance;
}

void AutoSave::Install() {
    AutoSave& a = Get();
    // Removed before it is added, so that a repeated Install leaves one frame hook and not two.
    // The event handlers below are guarded by hooked_ instead.
    engine::World::RemoveSystem(&a);
    engine::World::AddSystem(&a);
    if (a.hooked_) return;
    a.hooked_ = true;
    engine::AppEvents::willEnterBackground.Add([] { Get().SaveNow("the app went to the background"); });
    TheGame::beforeChangeScene.Add([](const std::string& scene) {
        // The save belongs to the scene being left; the change itself already points the
        // saved game at its target, which must survive the save.
        PlayerData* data = PlayerData::Get();
        if (!data) return;
        std::string target = data->current_scene;
        int entry = data->current_entry_index;
        Get().SaveNow("leaving for " + scene);
        data->current_scene = target;
        data->current_entry_index = entry;
    });
}

// A negative setting reads as 0, which turns the timer off.
float AutoSave::HoursBetweenSaves() const {
    float hours = engine::Settings::GetFloat(kHoursKey, kDefaultHours);
    return hours > 0 ? hours : 0;
}

// Leaves hooked_ as it is; clearing it would let the next Install add the event handlers a second
// time.
void AutoSave::ResetForTests() {
    was_paused_ = false;
    last_save_hours_ = -1;
    game_ = nullptr;
    count_ = 0;
    failures_ = 0;
    retry_at_ = 0;
    told_unremembered_ = false;
}

void AutoSave::TellPlayerNotSaved(const std::string& error, bool written) {
    PanelRequests::Read page;
    page.title = LanguageTexts::Get(written ? "save.unremembered.title" : "save.failed.title");
    page.text = LanguageTexts::Get(written ? "save.unremembered.text" : "save.failed.text") + "\n\n" + error;
    PanelRequests::OpenRead(page);
}

bool AutoSave::SaveNow(const std::string& reason) {
    TheGame* game = TheGame::Get();
    PlayerData* data = PlayerData::Get();
    if (!game || !data) return false;  // nothing running to keep (menus, loading)
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    if (game->IsGameOver() || (player && player->IsDead())) {
        engine::Log::Info("autosave skipped (" + reason + "): the player is dead");
        return false;
    }
    std::string error;
    const std::string slot = PlayerData::FileLoaded();
    // Save can return false although the file was written. A changed last_save tells the two cases
    // apart, so the old value has to be taken before the call.
    const SaveDateTime before = data->last_save;
    if (!game->Save(slot, &error) && data->last_save == before) {
        engine::Log::Warning("autosave failed (" + reason + "): " + error);
        double wait = kFirstRetrySeconds;
        // The wait doubles once per earlier failure: 15 seconds after the first, 30 after the
        // second, 480 after the sixth. The seventh would give 960 and is cut to 600.
        for (int i = 0; i < failures_ && wait < kMaxRetrySeconds; ++i) wait *= 2;
        retry_at_ = engine::Time::RealtimeSinceStartup() + std::min(wait, kMaxRetrySeconds);
        // True only for the first failure of a row, as a success sets the count back to 0.
        if (failures_++ == 0) TellPlayerNotSaved(error);
        return false;
    }
    if (!error.empty()) {
        // Written, but the slot to continue from was not stored: a save, and worth one word.
        engine::Log::Warning("autosaved " + slot + " (" + reason + "), but " + error);
        if (!told_unremembered_) TellPlayerNotSaved(error, true);
        told_unremembered_ = true;
    } else {
        told_unremembered_ = false;
    }
    if (failures_ > 0)
        engine::Log::Info("autosave works again after " + std::to_string(failures_) + " failures");
    failures_ = 0;
    retry_at_ = 0;
    // Every successful save restarts the timer's count, whichever trigger asked for it.
    last_save_hours_ = data->GetTotalTime();
    game_ = data;
    count_++;
    FeedbackToast::Saved(true);
    engine::Log::Info("autosaved " + slot + " (" + reason + ")");
    return true;
}

void AutoSave::OnEndFrame() {
    TheGame* game = TheGame::Get();
    PlayerData* data = PlayerData::Get();
    if (!game || !data) {
        was_paused_ = false;
        return;
    }
    if (game_ != data) {
        // Another game was loaded or started: its clock starts the count.
        game_ = data;
        last_save_hours_ = data->GetTotalTime();
        was_paused_ = game->IsPausedByPlayer();
    }
    bool paused = game->IsPausedByPlayer();
    // Only the change from running to paused saves, not each frame of the pause.
    if (paused && !was_paused_) SaveNow("paused");
    was_paused_ = paused;
    float every = HoursBetweenSaves();
    // With 3 hours and a last save at game time 10, the timer is due from 13 on. A failed save
    // leaves it due, so retry_at_ alone holds it back; the other triggers do not wait for that
    // time.
    if (every > 0 && !game->IsPaused() && data->GetTotalTime() - last_save_hours_ >= every &&
        engine::Time::RealtimeSinceStartup() >= retry_at_)
        SaveNow("every " + std::to_string(static_cast<int>(every)) + " game hours");
}

}  // namespace Kestrow
