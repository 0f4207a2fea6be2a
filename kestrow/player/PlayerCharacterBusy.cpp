// The player character's busy locks, fishing and sleep.
#include "engine/core/Time.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/AssetData.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/TheData.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/ItemProvider.h"

namespace Kestrow {

namespace {
// Seconds of busy lock before a fishing attempt begins to count its duration.
constexpr float kFishLock = 0.4f;
constexpr float kFishStep = 0.02f;
}  // namespace

// Busy state is cleared before the callback runs, because the callback may start something of its
// own. FishItem depends on this: its callback stores a new routine id in action_routine, and
// clearing the id afterwards would lose it.
engine::Routine PlayerCharacter::RunBusyRoutine(float duration, std::function<void()> callback) {
    co_await engine::WaitSeconds{duration};
    is_busy = false;
    action_routine = 0;
    if (engine::Object* progress = action_progress.get()) engine::Object::Destroy(progress);
    action_progress.reset();
    if (callback) callback();
}

void PlayerCharacter::TriggerBusy(float duration, std::function<void()> callback) {
    // A request made during another lock is dropped, and its callback never runs.
    if (is_busy) return;
    is_busy = true;
    can_cancel_action = false;
    action_routine = StartRoutine(RunBusyRoutine(duration, std::move(callback)));
}

void PlayerCharacter::TriggerProgressBusy(float duration, std::function<void()> callback) {
    if (is_busy) return;
    // With no TheData instance, the asset data comes from CatalogStore, and AssetData::Get()
    // covers a null result there.
    const AssetData* found = TheData::Get() ? &AssetData::Get() : CatalogStore::GetAssetData();
    const AssetData& assets = found ? *found : AssetData::Get();
    // The progress object is optional. With no template, or a duration of 0.1 seconds or less, the
    // lock still runs, just without a display.
    if (action_ui && assets.action_progress.IsSet() && duration > 0.1f &&
        engine::TemplateLibrary::Exists(assets.action_progress.name)) {
        engine::Object* progress = engine::TemplateLoader::Instantiate(
            assets.action_progress.name, GetTransform().Position(), engine::math::kIdentity, &GetTransform());
        action_progress = progress;
    }
    is_busy = true;
    action_routine = StartRoutine(RunBusyRoutine(duration, std::move(callback)));
    // This flag separates the two timed locks: CancelBusy ends one started here but refuses one
    // started by TriggerBusy.
    can_cancel_action = true;
    StopMove();
}

void PlayerCharacter::CancelBusy() {
    if (!is_busy || !can_cancel_action) return;
    // Stopping the routine also drops its callback, so a cancelled action has no result. The
    // progress object must then be destroyed here, since the routine no longer reaches its own
    // cleanup.
    if (action_routine) StopRoutine(action_routine);
    action_routine = 0;
    if (engine::Object* progress = action_progress.get()) engine::Object::Destroy(progress);
    action_progress.reset();
    is_busy = false;
    is_fishing = false;
}

// Sets the lock by hand, with no timer behind it, so whoever sets it must also release it. The
// attack routines hold it this way for a whole attack, and CancelBusy cannot break it.
void PlayerCharacter::SetBusy(bool busy) {
    is_busy = busy;
    can_cancel_action = false;
}

void PlayerCharacter::TriggerAnim(const std::string& anim, const Vec3& face_at, float duration) {
    FaceTorward(face_at);
    onTriggerAnim(anim, duration);
}

void PlayerCharacter::FishItem(ItemProvider* source, int quantity, float duration) {
    // A busy character could not start the lock, so it must not be left marked as fishing.
    if (!source || !source->HasItem() || is_busy) return;
    is_fishing = true;
    FaceTorward(source->GetTransform().Position());
    // Held as a Ref because the source may be destroyed during the waits; FishRoutine checks it
    // again before using it.
    engine::Ref<ItemProvider> ref = source;
    TriggerBusy(kFishLock, [this, ref, quantity, duration] {
        action_routine = StartRoutine(FishRoutine(ref, quantity, duration));
    });
}

engine::Routine PlayerCharacter::FishRoutine(engine::Ref<ItemProvider> source, int quantity, float duration) {
    is_fishing = true;
    // Counted in whole steps so that float sums never add a step.
    int steps = 0;
    // The small margin keeps rounding from adding a step. For a duration of 0.1, steps 0 to 4 pass
    // (0.08 < 0.0999) and step 5 fails, giving five waits.
    while (is_fishing && static_cast<float>(steps) * kFishStep < duration - 1e-4f) {
        co_await engine::WaitSeconds{kFishStep};
        steps++;
        // Moving at any step ends the attempt, and the catch below is skipped.
        if (IsMoving()) is_fishing = false;
    }
    if (is_fishing)
        if (ItemProvider* s = source.get()) {
            s->RemoveItem();
            s->GainItem(this, quantity);
        }
    is_fishing = false;
    action_routine = 0;
}

void PlayerCharacter::Sleep(const ActionSleep* target, float sleep_speed_mult) {
    if (is_sleep || !IsMovementEnabled()) return;
    sleep_target = target;
    auto_move = false;
    auto_move_attack.reset();
    is_sleep = true;
    if (TheGame* game = TheGame::Get()) game->SetGameSpeedMultiplier(sleep_speed_mult);
}

// Does nothing when awake, so TakeDamage can call it on every hit that costs health. The game
// speed goes back to 1, whatever multiplier Sleep was given.
void PlayerCharacter::StopSleep() {
    if (!is_sleep) return;
    is_sleep = false;
    sleep_target = nullptr;
    if (TheGame* game = TheGame::Get()) game->SetGameSpeedMultiplier(1);
}

}  // namespace Kestrow
