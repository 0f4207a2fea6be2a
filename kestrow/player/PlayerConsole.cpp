// The player and every inventory in the automation console's `state` reply.
#include <algorithm>
#include <climits>

#include "engine/console/Console.h"
#include "kestrow/data/AttributeData.h"
#include "kestrow/data/DataEnums.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/player/PlayerCharacterAttribute.h"
#include "kestrow/player/PlayerCharacterCraft.h"
#include "kestrow/player/PlayerCharacterInventory.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerCharacterData.h"
#include "kestrow/save/PlayerData.h"

namespace Kestrow {
namespace {

using Json = engine::Console::Json;

Json PlayerConsoleV3(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Without a first player the `player` key is left out of the reply altogether, so a reader must
// test for the key rather than for empty values.
void PlayerState(Json& s) {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    if (!p) return;
    Json attributes = Json::object();
    // A player without the attribute component still gets an `attributes` entry, as an empty
    // object.
    if (PlayerCharacterAttribute* attr = p->Attributes())
        for (const AttributeData* a : attr->attributes)
            if (a) attributes[std::string(EnumToString(a->type))] = attr->GetAttributeValue(a->type);
    Json levels = Json::object();
    // Levels are keyed by their id. Missing character data gives an empty object, and null records
    // are passed over.
    if (PlayerCharacterData* d = p->Data())
        for (const auto& [id, level] : d->levels)
            if (level) levels[id] = {{"level", level->level}, {"xp", level->xp}};
    // The `&&` in build_mode makes a player without a crafting component report false instead of
    // dereferencing null.
    s["player"] = {{"position", PlayerConsoleV3(p->GetPosition())},
                   {"facing", PlayerConsoleV3(p->GetFacing())},
                   {"grounded", p->IsGrounded()},
                   {"busy", p->IsBusy()},
                   {"moving", p->IsMoving()},
                   {"auto_move", p->IsAutoMove()},
                   {"dead", p->IsDead()},
                   {"sleeping", p->IsSleeping()},
                   {"fishing", p->IsFishing()},
                   {"swimming", p->IsSwimming()},
                   {"climbing", p->IsClimbing()},
                   {"riding", p->IsRiding()},
                   {"player_id", p->player_id},
                   {"attributes", attributes},
                   {"levels", levels},
                   {"move_speed", p->GetMoveSpeed()},
                   {"build_mode", p->Crafting() && p->Crafting()->IsBuildMode()}};
}

// Without a saved game the `inventories` key is absent, while a saved game that holds none gives
// an empty array.
void InventoryState(Json& s) {
    PlayerData* data = PlayerData::Get();
    if (!data) return;
    Json list = Json::array();
    for (auto& [key, inv] : data->inventories) {
        if (!inv) continue;
        Json items = Json::array();
        // The slot reported is the map key itself, so with the inventory's uid it can be passed
        // straight to `drop`. For equipment the key is the EquipSlot value that `unequip` expects.
        for (auto& [slot, e] : inv->items)
            if (e)
                items.push_back({{"slot", slot},
                                 {"item_id", e->item_id},
                                 {"quantity", e->quantity},
                                 {"durability", e->durability},
                                 {"uid", e->uid}});
        list.push_back({{"uid", inv->uid},
                        {"type", static_cast<int>(inv->type)},
                        {"type_name", std::string(EnumToString(inv->type))},
                        {"size", inv->size},
                        {"items", items}});
    }
    s["inventories"] = list;
}

// {"op": "drop", "slot": n, "inventory": uid (default the main one)}: the first player drops
// that stack at its feet, as a tap on the floor with the slot selected does on arrival.
Json Drop(const Json& args) {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    PlayerCharacterInventory* inv = p ? p->Inventory() : nullptr;
    if (!inv) throw engine::ConsoleError("no player");
    // The upper bound is not an inventory size, because which inventory is meant is settled only
    // below. Whether the slot holds a stack is decided by the GetInventoryItem test.
    int slot = static_cast<int>(engine::Console::Integer(args, "slot", 0, INT32_MAX));
    Kestrow::InventoryData* from = inv->InventoryData();
    if (args.contains("inventory")) {
        if (!args["inventory"].is_string()) throw engine::ConsoleError("inventory must be a uid");
        std::string uid = args["inventory"].get<std::string>();
        // Existence is tested and the record fetched with Find, not with InventoryData::Get, which
        // would store a new empty inventory under a mistyped uid.
        if (!InventoryData::Exists(uid)) throw engine::ConsoleError("no inventory " + uid);
        PlayerData* data = PlayerData::Get();
        const auto* rec = data ? data->inventories.Find(uid) : nullptr;
        // The pointer is borrowed: the saved game's map keeps ownership of the inventory.
        from = rec ? rec->get() : nullptr;
    }
    // This one test covers both an inventory that could not be found and a slot without a stack,
    // so DropItem is called only with a stack present.
    if (!from || !from->GetInventoryItem(slot))
        throw engine::ConsoleError("nothing in slot " + std::to_string(slot));
    inv->DropItem(from, slot);
    return Json::object();
}

// {"op": "equip", "slot": n}: the first player equips the item of that main-inventory slot;
// {"op": "unequip", "slot": equip slot value} puts it back.
Json Equip(const Json& args, bool on) {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    PlayerCharacterInventory* inv = p ? p->Inventory() : nullptr;
    if (!inv) throw engine::ConsoleError("no player");
    Kestrow::InventoryData* main = inv->InventoryData();
    Kestrow::InventoryData* equip = inv->EquipData();
    // Both inventories are needed in either direction, so they are checked once before the two
    // paths split.
    if (!main || !equip) throw engine::ConsoleError("the player has no inventory");
    if (on) {
        // Slots run from 0 to size - 1, so a size of 99 allows up to 98. The max with 0 keeps the
        // upper bound from falling below the lower one when size is 0.
        int slot = static_cast<int>(engine::Console::Integer(args, "slot", 0, std::max(main->size - 1, 0)));
        const InventoryItemData* stack = main->GetInventoryItem(slot);
        if (!stack) throw engine::ConsoleError("nothing in slot " + std::to_string(slot));
        // The type is checked before EquipItem is called, so an unknown item or one that is not
        // equipment gives an error that names it.
        const ItemData* item = ItemData::Get(stack->item_id);
        if (!item || item->type != ItemType::Equipment)
            throw engine::ConsoleError(stack->item_id + " in slot " + std::to_string(slot) +
                                       " is not equipment");
        inv->EquipItem(slot);
        return Json::object();
    }
    // Here the number is an EquipSlot value and not an inventory position, so the whole int range
    // is let through and the enum check below does the filtering.
    int slot = static_cast<int>(engine::Console::Integer(args, "slot", INT32_MIN, INT32_MAX));
    auto eslot = static_cast<EquipSlot>(slot);
    // A number that matches no enumerator is recognised by its empty name. None is refused
    // separately, since it is an enumerator but not a place to wear anything.
    if (eslot == EquipSlot::None || EnumToString(eslot).empty())
        throw engine::ConsoleError("no equipment slot " + std::to_string(slot));
    if (!equip->GetEquippedItem(eslot))
        throw engine::ConsoleError("nothing equipped in slot " + std::to_string(slot));
    inv->UnequipItem(slot);
    // Success is judged by reading the slot again: an item still there after UnequipItem means it
    // was not moved, and the caller gets an error instead of an empty reply.
    if (equip->GetEquippedItem(eslot)) throw engine::ConsoleError("no room to put it back");
    return Json::object();
}

// Initialising this constant runs the registrations during static initialisation, so no other code
// has to call a setup function. Both equip commands share one handler and differ only in the flag.
const bool kPlayerConsoleRegistered = [] {
    engine::Console::Register("drop", Drop);
    engine::Console::Register("equip", [](const Json& a) { return Equip(a, true); });
    engine::Console::Register("unequip", [](const Json& a) { return Equip(a, false); });
    engine::Console::AddStateProvider("player", PlayerState);
    engine::Console::AddStateProvider("inventories", InventoryState);
    return true;
}();

}  // namespace
}  // namespace Kestrow
