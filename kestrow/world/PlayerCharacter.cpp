/*
 * Keeps a list of the player characters and gives each its saved data, inventory, selected slot
 * and busy lock. Awake and OnDestroy maintain the list that the static lookups scan. The save is
 * reached through player_id on each call, so no pointer into it is held here.
 */
#include "kestrow/world/PlayerCharacter.h"

#include <algorithm>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/save/DroppedItemData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Item.h"

namespace Kestrow {
namespace {
std::vector<PlayerCharacter*>& List() {
    static std::vector<PlayerCharacter*> list;
    return list;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(PlayerCharacter);

void PlayerCharacter::Reflect(engine::TypeBuilder& t) {
    t.Field("player_id", &PlayerCharacter::player_id).Field("interact_range", &PlayerCharacter::interact_range);
}

void PlayerCharacter::Awake() { List().push_back(this); }

void PlayerCharacter::OnDestroy() { std::erase(List(), this); }

const std::vector<PlayerCharacter*>& PlayerCharacter::GetAll() { return List(); }

// On equal ids the one that woke first wins, and an empty list gives null.
PlayerCharacter* PlayerCharacter::GetFirst() {
    PlayerCharacter* first = nullptr;
    for (PlayerCharacter* p : List())
        if (!first || p->player_id < first->player_id) first = p;
    return first;
}

PlayerCharacter* PlayerCharacter::Get(int player_id) {
    for (PlayerCharacter* p : List())
        if (p->player_id == player_id) return p;
    return nullptr;
}

PlayerCharacterData* PlayerCharacter::SaveData() const { return PlayerCharacterData::Get(player_id); }

InventoryData* PlayerCharacter::GetInventory() const { return InventoryData::Get(InventoryType::Inventory, player_id); }

ItemSlot* PlayerCharacter::GetSelectedSlot() const { return dynamic_cast<ItemSlot*>(selected_slot_.get()); }
void PlayerCharacter::SetSelectedSlot(ItemSlot* slot) { selected_slot_ = static_cast<engine::Component*>(slot); }
void PlayerCharacter::CancelSelection() { selected_slot_.reset(); }

engine::Vec3 PlayerCharacter::GetPosition() const { return transform().position(); }

void PlayerCharacter::FaceTorward(engine::Vec3 pos) {
    engine::Vec3 d = pos - GetPosition();
    d.y = 0;
    // Directly above or below there is no direction to face, and normalizing a zero vector would
    // give NaN, so the rotation is left alone.
    if (glm::length(d) > 0.0001f) transform().SetRotation(engine::math::LookRotation(glm::normalize(d), engine::math::kUp));
}

void PlayerCharacter::RunBusy(float duration, std::function<void()> done) {
    // A new lock replaces a running one, whose done is then never called.
    CancelBusy();
    busy_ = true;
    // The values are passed as parameters because a coroutine copies those into its frame;
    // captures would die with the temporary lambda before the wait ends.
    busy_routine_ = StartRoutine([](PlayerCharacter* self, float d, std::function<void()> fn) -> engine::Routine {
        co_await engine::WaitSeconds{d};
        // Cleared before fn, so that fn may call RunBusy without stopping the routine it is
        // running in.
        self->busy_ = false;
        self->busy_routine_ = 0;
        if (fn) fn();
    }(this, duration, std::move(done)));
}

void PlayerCharacter::CancelBusy() {
    if (busy_routine_) StopRoutine(busy_routine_);
    busy_routine_ = 0;
    busy_ = false;
}

bool PlayerCharacter::TakeItem(Item* item) {
    InventoryData* inv = GetInventory();
    if (!item || !item->data || !inv) return false;
    // All or nothing: a stack that does not fit whole stays in the world.
    if (!inv->CanTakeItem(item->data->id, item->quantity)) return false;
    const DroppedItemData* rec = item->SaveData();
    float durability = rec ? rec->durability : item->data->durability;
    inv->AddItem(item->data->id, item->quantity, durability, item->GetUID());
    item->TakeItem();
    return true;
}

}  // namespace Kestrow
