// The player character's answers to the pointer and the shortcuts world objects call.
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "kestrow/controls/PlayerControlsMouse.h"
#include "kestrow/controls/TheCamera.h"
#include "kestrow/game/TheGame.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/FeedbackToast.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
// The pointer is gated by the pause exactly as the keys are (they are read in the paused Update).
bool PointerPaused() { return TheGame::IsGamePaused(); }
}  // namespace

// ---- shortcuts for world objects ----

bool PlayerCharacter::TakeItem(Item* item) {
    PlayerCharacterInventory* inv = Inventory();
    // Refusing while busy keeps the result honest: is_busy left over from an earlier action would
    // otherwise read as a take that had begun.
    if (!inv || !item || is_busy) return false;
    inv->TakeItem(item);
    return is_busy;  // the take lock started
}

void PlayerCharacter::AutoTakeItem(Item* item) {
    if (PlayerCharacterInventory* inv = Inventory()) inv->AutoTakeItem(item);
}

// ---- pointer handlers ----

void PlayerCharacter::OnClick(const Vec3&) {
    TheCamera* cam = TheCamera::Get();
    if (!PointerPaused() && IsControlsEnabled() && cam && cam->IsFreelook()) AttackFront();
}

void PlayerCharacter::OnRightClick(const Vec3&) {}

void PlayerCharacter::OnMouseHold(const Vec3& pos) {
    // On mobile a held press never steers the character; there the press matters on release, in
    // OnMouseRelease.
    if (TheGame::IsMobile() || PointerPaused() || !IsControlsEnabled()) return;
    PlayerControlsMouse* mouse = PlayerControlsMouse::Get();
    if (auto_move && mouse && mouse->GetMouseHoldDuration() > 1) StopAutoMove();
    PlayerCharacterCraft* craft = Crafting();
    bool placing = craft && craft->GetCurrentBuildable();
    // While a buildable is being placed, or the character is heading for a target object, holding
    // must not replace that goal with the ground under the pointer.
    if (!placing && !auto_move_target.get() && !auto_move_attack.get()) {
        auto_move_pos = pos;
        auto_move_pos_next = pos;
        // The destination changes with every held call, so a path worked out for the previous
        // point is marked as not found.
        path_found = false;
        calculating_path = false;
        auto_move = true;
        ClearAutoMoveTargets();
        // Steering by hand also drops the item drop that an earlier floor click may have queued.
        auto_move_drop = -1;
    }
}

void PlayerCharacter::OnMouseRelease(const Vec3& pos) {
    PlayerCharacterCraft* craft = Crafting();
    // Mobile places on release, while elsewhere OnClickFloor places on the click itself, so one
    // press does not build twice.
    if (!TheGame::IsMobile() || PointerPaused() || !IsControlsEnabled() || !craft) return;
    if (interact_type == PlayerInteractBehavior::MoveAndInteract || craft->IsInBuildRange())
        craft->TryBuildAt(pos);
}

void PlayerCharacter::OnClickFloor(const Vec3& pos) {
    if (PointerPaused() || !IsControlsEnabled()) return;
    CancelBusy();
    PlayerCharacterCraft* craft = Crafting();
    if (craft && craft->IsBuildMode()) {
        if (craft->ClickedBuild()) craft->CancelCrafting();
        if (!TheGame::IsMobile()) craft->TryBuildAt(pos);
        // In build mode a floor click never becomes a walk or an item drop.
        return;
    }
    if (interact_type != PlayerInteractBehavior::MoveAndInteract) return;
    MoveTo(pos);
    Kestrow::InventoryData* inv = nullptr;
    int slot = -1;
    if (ItemSlot* s = GetSelectedSlot()) {
        inv = s->GetInventory();
        slot = s->index;
    }
    // Set after MoveTo so that this value stands whatever the move did to it. With slot 4 selected
    // it becomes 4; with no selection, or a slot without an inventory, it is -1 and nothing is
    // dropped.
    auto_move_drop = inv ? slot : -1;
    if (inv) {
        // The inventory is remembered by type and uid instead of by pointer. Both keep their old
        // values when auto_move_drop is -1, so test that first.
        auto_move_drop_inventory_type = static_cast<int>(inv->type);
        auto_move_drop_inventory_uid = inv->uid;
    }
}

void PlayerCharacter::OnClickObject(Selectable* selectable, const Vec3& pos) {
    if (PointerPaused() || !IsControlsEnabled() || !selectable) return;
    PlayerCharacterCraft* craft = Crafting();
    if (craft && craft->IsBuildMode()) {
        // While building, an object counts as ground at the clicked point and is neither selected
        // nor attacked.
        OnClickFloor(pos);
        return;
    }
    CancelBusy();
    selectable->Select();
    if (TheCamera* cam = TheCamera::Get(); cam && cam->IsFreelook()) {
        // In freelook the blow goes to whatever is in front, not to the clicked object.
        AttackFront();
        return;
    }
    PlayerCharacterCombat* combat = Combat();
    if (combat && combat->CanAutoAttack(selectable->GetObject()))
        Attack(selectable->GetObject());
    else
        Interact(selectable, pos);
    // A tree or a rock that this hand cannot work says which tool it wants.
    if (const auto* d = selectable->GetObject()->GetComponent<Destructible>();
        d && d->required_item && d->CanBeAttacked() && combat && !combat->CanAttack(d))
        FeedbackToast::NeedsTool(d->required_item);
}

void PlayerCharacter::OnPause(bool paused) {
    if (!paused) return;
    // Stops the body from sliding on with its last velocity during the pause. Nothing is restored
    // on resume; movement has to set the velocity again.
    if (engine::Rigidbody* body = Body()) body->SetVelocity(Vec3(0));
}

}  // namespace Kestrow
