// The least of the player character that the game loop, selectables and items call, built
// only while the player module has no sources of its own: registry, saved data, death, a busy
// lock and taking items into the inventory. No movement.
#include <algorithm>
#include <set>

#include "engine/scene/Object.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/save/DroppedItemData.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/Item.h"
#include "kestrow/world/PlayerCharacterFull.h"

namespace Kestrow {
namespace {
// A static inside a function is built on first use, so the first Awake finds it ready.
std::vector<PlayerCharacter*>& List() {
    static std::vector<PlayerCharacter*> list;
    return list;
}
// Death is stored by address, not in the object, so an entry must be erased with its character: a
// later one at the same address would otherwise start out dead.
std::set<const PlayerCharacter*>& Dead() {
    static std::set<const PlayerCharacter*> dead;
    return dead;
}
}  // namespace

KESTROW_REGISTER_COMPONENT(PlayerCharacter);

// Repeats the clean-up of OnDestroy for a character that is deleted without it. Erasing twice does
// no harm.
PlayerCharacter::~PlayerCharacter() {
    std::erase(List(), this);
    Dead().erase(this);
}

void PlayerCharacter::Reflect(engine::TypeBuilder& t) {
    t.Field("player_id", &PlayerCharacter::player_id)
        .Field("interact_range", &PlayerCharacter::interact_range);
}

void PlayerCharacter::Awake() { List().push_back(this); }
void PlayerCharacter::Start() {}
void PlayerCharacter::Update() {}
void PlayerCharacter::FixedUpdate() {}
void PlayerCharacter::OnDestroy() {
    std::erase(List(), this);
    Dead().erase(this);
}

const std::vector<PlayerCharacter*>& PlayerCharacter::GetAll() { return List(); }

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

PlayerCharacterData* PlayerCharacter::Data() const { return PlayerCharacterData::Get(player_id); }
InventoryData* PlayerCharacter::InventoryData() const {
    // The method has the same name as the type and hides it inside the class, hence the namespace
    // here and in TakeItem.
    return Kestrow::InventoryData::Get(InventoryType::Inventory, player_id);
}
Vec3 PlayerCharacter::GetPosition() const { return transform().position(); }

void PlayerCharacter::FaceTorward(const Vec3& pos) {
    Vec3 d = pos - GetPosition();
    d.y = 0;
    // With no horizontal distance both facing and the rotation keep their last values; normalizing
    // a zero vector would give NaN.
    if (glm::length(d) > 0.0001f) {
        facing = glm::normalize(d);
        transform().SetRotation(engine::math::LookRotation(facing, engine::math::kUp));
    }
}

bool PlayerCharacter::IsDead() const { return Dead().count(this) != 0; }
void PlayerCharacter::SetDead(bool dead) {
    if (dead)
        Dead().insert(this);
    else
        Dead().erase(this);
}

void PlayerCharacter::TriggerBusy(float duration, std::function<void()> callback) {
    // A call during a running lock is dropped together with its callback; the first lock runs on
    // unchanged.
    if (is_busy) return;
    is_busy = true;
    // Everything is passed as a parameter, since a coroutine copies those into its frame, while
    // captures would be gone with the temporary lambda.
    action_routine =
        StartRoutine([](PlayerCharacter* self, float d, std::function<void()> fn) -> engine::Routine {
            co_await engine::WaitSeconds{d};
            // The lock is released before fn runs, otherwise a TriggerBusy made from fn would be
            // refused.
            self->is_busy = false;
            self->action_routine = 0;
            if (fn) fn();
        }(this, duration, std::move(callback)));
}

// Stops the wait, so the callback never runs. Without a routine it still clears is_busy.
void PlayerCharacter::CancelBusy() {
    if (action_routine) StopRoutine(action_routine);
    action_routine = 0;
    is_busy = false;
}

bool PlayerCharacter::TakeItem(Item* item) {
    Kestrow::InventoryData* inv = GetInventory();
    if (!item || !item->data || !inv) return false;
    // The whole quantity must fit; nothing is split.
    if (!inv->CanTakeItem(item->data->id, item->quantity)) return false;
    const DroppedItemData* rec = item->SaveData();
    // A saved record carries the item's own wear, while one without a record enters with the full
    // value from its data.
    float durability = rec ? rec->durability : item->data->durability;
    // The item is read in full and added first, and only then told that it was taken.
    inv->AddItem(item->data->id, item->quantity, durability, item->GetUID());
    item->TakeItem();
    return true;
}

void PlayerCharacter::AutoTakeItem(Item* item) { TakeItem(item); }

}  // namespace Kestrow
