/*
 * Carries out what a player does to a world object or an item: attack, destroy, cut, harvest,
 * water and repair. CanDoAction tests whether an action applies; DoAction looks its pointers up
 * again and returns quietly when one is missing. Cutting, harvesting and repairing leave their
 * effect to a callback passed with the busy time, which holds Ref handles or saved ids and checks
 * them anew, while watering takes effect at once. Registration runs with the program's static
 * initialisers and ties type names to factories and, for some types, to a field reader.
 */
#include "kestrow/world/CombatActions.h"

#include <memory>
#include <stdexcept>

#include "engine/scene/Object.h"
#include "kestrow/data/CatalogStore.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/game/TheAudio.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAnim.h"
#include "kestrow/player/PlayerCharacterCombat.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Plant.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
using Json = nlohmann::json;

// Shared by the busy time and the delayed kill, so both last equally long in ActionDestroy.
constexpr float kShortBusy = 0.5f;

// Null for a null selectable and also for an object without a T, so callers need to test only the
// one result.
template <class T>
T* On(Selectable* select) {
    return select ? select->GetObject()->GetComponent<T>() : nullptr;
}

// Throws instead of converting: a number in a text field is an error.
std::string CombatActionsReadString(const Json& v) {
    if (!v.is_string()) throw std::runtime_error("expected a string");
    return v.get<std::string>();
}

// Whole and fractional numbers both pass, so 1 is read as 1.0f, but a quoted "1" throws.
float ReadFloat(const Json& v) {
    if (!v.is_number()) throw std::runtime_error("expected a number");
    return v.get<float>();
}

// Spoilage is not counted as wear, so a repair kit is refused on an item that spoils.
bool IsWorn(DurabilityType t) { return t == DurabilityType::UsageCount || t == DurabilityType::UsageTime; }

// The bool exists so that the lambda runs once during static initialisation. The strings are the
// type names that action records refer to, so renaming one here means changing the records as
// well.
const bool kCombatActionsRegistered = [] {
    ActionLibrary::RegisterType("ActionAttack", [] { return std::make_unique<ActionAttack>(); });
    ActionLibrary::RegisterType("ActionCutPlant", [] { return std::make_unique<ActionCutPlant>(); });
    ActionLibrary::RegisterType("ActionHarvest", [] { return std::make_unique<ActionHarvest>(); });
    ActionLibrary::RegisterType(
        "ActionDestroy", [] { return std::make_unique<ActionDestroy>(); },
        [](SAction& a, const std::string& field, const Json& v) {
            // False reports a field this type does not know; true means the value was stored.
            if (field != "animation") return false;
            // The cast relies on being handed an object made by the factory registered beside this
            // reader.
            static_cast<ActionDestroy&>(a).animation = CombatActionsReadString(v);
            return true;
        });
    ActionLibrary::RegisterType(
        "ActionWaterPlant", [] { return std::make_unique<ActionWaterPlant>(); },
        [](SAction& a, const std::string& field, const Json& v) {
            if (field != "required_item") return false;
            static_cast<ActionWaterPlant&>(a).required_item = CombatActionsReadString(v);
            return true;
        });
    ActionLibrary::RegisterType(
        "ActionRepair", [] { return std::make_unique<ActionRepair>(); },
        [](SAction& a, const std::string& field, const Json& v) {
            if (field != "duration") return false;
            static_cast<ActionRepair&>(a).duration = ReadFloat(v);
            return true;
        });
    return true;
}();
}  // namespace

// ---- attack and destroy ----

void ActionAttack::DoAction(PlayerCharacter* character, Selectable* select) const {
    // ActionAttack overrides no CanDoAction, so a target without a Destructible is turned away
    // here.
    Destructible* d = On<Destructible>(select);
    if (character && d) character->Attack(d->GetObject());
}

bool ActionDestroy::CanDoAction(PlayerCharacter*, Selectable* select) const {
    Destructible* d = On<Destructible>(select);
    return d && !d->IsDead();
}

void ActionDestroy::DoAction(PlayerCharacter* character, Selectable* select) const {
    Destructible* d = On<Destructible>(select);
    if (!character || !d) return;
    // The Destructible times its own death, so no callback is needed. Both calls get 0.5, which
    // makes the target due to die as the character comes free.
    d->KillIn(kShortBusy);
    character->TriggerAnim(animation, d->GetTransform().Position());
    character->TriggerBusy(kShortBusy);
}

// ---- plants ----

bool ActionCutPlant::CanDoAction(PlayerCharacter*, Selectable* select) const { return On<Plant>(select); }

void ActionCutPlant::DoAction(PlayerCharacter* character, Selectable* select) const {
    Plant* plant = On<Plant>(select);
    if (!character || !plant) return;
    character->TriggerAnim(PlayerCharacterAnim::TakeAnim(character), plant->GetTransform().Position());
    // The plant may be destroyed by something else during the wait; the Ref then yields null where
    // a raw pointer would dangle.
    engine::Ref<Plant> ref = plant;
    character->TriggerBusy(kShortBusy, [ref] {
        Plant* p = ref.get();
        // A plant that died while the character was busy gives no loot here and is not set back.
        if (!p || p->IsDead()) return;
        // The loot comes from the plant being cut, before it is replaced by its first stage.
        Destructible* d = p->GetDestructible();
        if (d) {
            if (!d->death_sound.empty()) TheAudio::SFX("destruct", d->death_sound, 0.8f);
            d->SpawnLoots();
        }
        // Cutting does not kill the plant. One without a Destructible is still set back, only
        // without sound or loot.
        p->GrowPlant(0);
    });
}

bool ActionHarvest::CanDoAction(PlayerCharacter*, Selectable* select) const {
    Plant* plant = On<Plant>(select);
    return plant && plant->HasFruit();
}

void ActionHarvest::DoAction(PlayerCharacter* character, Selectable* select) const {
    Plant* plant = On<Plant>(select);
    if (!character || !plant) return;
    character->TriggerAnim(PlayerCharacterAnim::TakeAnim(character), plant->GetTransform().Position());
    engine::Ref<Plant> ref = plant;
    // The character is needed after the wait too, so both are held as Refs, and nothing is
    // harvested if either is gone.
    engine::Ref<PlayerCharacter> who = character;
    character->TriggerBusy(kShortBusy, [ref, who] {
        if (ref && who) ref->Harvest(who.get());
    });
}

// Null when no group id is set; CanDoAction and DoAction both take null as a refusal.
const GroupData* ActionWaterPlant::RequiredGroup() const {
    return required_item.empty() ? nullptr : CatalogStore::FindGroup(required_item);
}

bool ActionWaterPlant::CanDoAction(PlayerCharacter* character, Selectable* select) const {
    const GroupData* group = RequiredGroup();
    InventoryData* equip = character ? character->EquipData() : nullptr;
    // The tool has to be among the equipment; one merely carried in the bag does not count.
    return On<Plant>(select) && group && equip && equip->HasItemInGroup(group);
}

void ActionWaterPlant::DoAction(PlayerCharacter* character, Selectable* select) const {
    const GroupData* group = RequiredGroup();
    InventoryData* equip = character ? character->EquipData() : nullptr;
    Plant* plant = On<Plant>(select);
    if (!equip || !group || !plant) return;
    const InventoryItemData* entry = equip->GetFirstItemInGroup(group);
    const ItemData* item = entry ? ItemData::Get(entry->item_id) : nullptr;
    // Stops before anything is charged or watered.
    if (!item) return;
    // A tool that counts its uses pays one point, so 10 becomes 9. Any other durability type is
    // used up by a single watering and leaves its equipment slot.
    if (item->durability_type == DurabilityType::UsageCount) {
        // The group search returns an entry without its slot, so the slot is found by comparing
        // pointers. The break also keeps the loop from stepping on after a call that may have
        // changed the items.
        for (const auto& [slot, e] : equip->items)
            if (e.get() == entry) {
                equip->AddItemDurability(slot, -1);
                break;
            }
    } else if (PlayerCharacterInventory* inv = character->Inventory()) {
        inv->RemoveEquipItem(static_cast<int>(item->equip_slot));
    }
    // Watering is done at this point; the busy time below has no callback and only holds the
    // character.
    plant->Water();
    character->TriggerAnim(PlayerCharacterAnim::WaterAnim(character), plant->GetTransform().Position(), 1);
    character->TriggerProgressBusy(1);
}

// ---- repair ----

bool ActionRepair::CanDoAction(PlayerCharacter*, ItemSlot* slot, ItemSlot* slot_other) const {
    const ItemData* other = slot_other ? slot_other->GetItem() : nullptr;
    if (!slot || !other) return false;
    // Without a merge_target any group is accepted and the durability type alone decides.
    if (merge_target && !other->HasGroup(merge_target)) return false;
    return IsWorn(other->durability_type);
}

void ActionRepair::DoAction(PlayerCharacter* character, ItemSlot* slot, ItemSlot* slot_other) const {
    if (!character || !slot || !slot_other) return;
    character->TriggerAnim(PlayerCharacterAnim::UseAnim(character), character->GetPosition());
    // Slots are panel widgets that may close during the wait: their inventories are kept by
    // kind and uid, and the entries looked up again at the end.
    InventoryData* kit_inv = slot->GetInventory();
    InventoryData* other_inv = slot_other->GetInventory();
    if (!kit_inv || !other_inv) return;
    InventoryType kit_type = kit_inv->type, other_type = other_inv->type;
    std::string kit_uid = kit_inv->uid, other_uid = other_inv->uid;
    int kit_slot = slot->index, other_slot = slot_other->index;
    // Copies only kinds, uids and slot numbers, and uses no member of the action, so neither the
    // slots nor the action need to outlive the wait.
    character->TriggerProgressBusy(duration, [=] {
        InventoryData* kit = InventoryData::Get(kit_type, kit_uid);
        InventoryData* inv = InventoryData::Get(other_type, other_uid);
        const InventoryItemData* kit_entry = kit ? kit->GetInventoryItem(kit_slot) : nullptr;
        const InventoryItemData* entry = inv ? inv->GetInventoryItem(other_slot) : nullptr;
        const ItemData* item = entry ? ItemData::Get(entry->item_id) : nullptr;
        // If either slot was emptied meanwhile, or the item is not in the catalog, nothing is
        // mended and the kit is not charged.
        if (!kit_entry || !entry || !item) return;
        // Adds just the missing part: an item with 35 left of 100 gets 65.
        inv->AddItemDurability(other_slot, item->durability - entry->durability);
        kit->AddItemDurability(kit_slot, -1);
    });
}

bool ActionRepair::CanDoAction(PlayerCharacter*, ItemSlot*, Selectable* select) const {
    if (!select) return false;
    if (merge_target && !select->HasGroup(merge_target)) return false;
    Destructible* d = On<Destructible>(select);
    // Group membership is not enough: an object of any team but Ally is refused.
    return d && d->target_team == AttackTeam::Ally;
}

void ActionRepair::DoAction(PlayerCharacter* character, ItemSlot* slot, Selectable* select) const {
    Destructible* d = On<Destructible>(select);
    if (!character || !slot || !d) return;
    character->TriggerAnim(PlayerCharacterAnim::UseAnim(character), d->GetTransform().Position());
    InventoryData* kit_inv = slot->GetInventory();
    if (!kit_inv) return;
    InventoryType kit_type = kit_inv->type;
    std::string kit_uid = kit_inv->uid;
    int kit_slot = slot->index;
    // The target may vanish during the wait, hence a Ref, while the kit is found again by
    // inventory kind, uid and slot.
    engine::Ref<Destructible> target = d;
    character->TriggerProgressBusy(duration, [=] {
        InventoryData* kit = InventoryData::Get(kit_type, kit_uid);
        if (!kit || !kit->GetInventoryItem(kit_slot) || !target) return;
        // Passes the full maximum, not the missing part, so keeping the total within bounds is
        // left to Heal.
        target->Heal(target->GetMaxHP());
        // The kit pays only once the target is known to exist still.
        kit->AddItemDurability(kit_slot, -1);
    });
}

}  // namespace Kestrow
