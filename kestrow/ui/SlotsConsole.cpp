// The console op of the slot panels: move_item does what dragging one slot onto another does.
#include <climits>
#include <cstdint>
#include <string>

#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/InventoryItemData.h"
#include "kestrow/ui/InventoryTools.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/ui/ItemSlotPanel.h"
#include "kestrow/ui/PlayerUI.h"
#include "kestrow/ui/SlotsConsole.h"

namespace Kestrow {
namespace {
using Json = engine::Console::Json;
using engine::ConsoleError;

// A slot of an inventory as named in the arguments. ReadPlace either fills both fields with
// checked values or throws, so its callers need no null or range test.
struct SlotsConsolePlace {
    InventoryData* inventory = nullptr;
    int slot = -1;
};

bool IsEquipKey(int slot) { return slot >= 10 && slot <= 100 && slot % 10 == 0; }

SlotsConsolePlace ReadPlace(const Json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_object())
        throw ConsoleError(std::string(key) + " must be {inventory, slot}");
    const Json& p = *it;
    if (!p.contains("inventory") || !p["inventory"].is_string())
        throw ConsoleError(std::string(key) + ".inventory must be an inventory uid");
    const std::string uid = p["inventory"].get<std::string>();
    // Existence is asked before Get, which can make an inventory for an unknown uid; a mistyped
    // uid must give an error and not a new empty inventory.
    if (uid.empty() || !InventoryData::Exists(uid)) throw ConsoleError("no inventory '" + uid + "'");
    SlotsConsolePlace out;
    out.inventory = InventoryData::Get(InventoryType::None, uid);
    if (!out.inventory) throw ConsoleError("no inventory '" + uid + "'");
    if (!p.contains("slot") || !p["slot"].is_number_integer())
        throw ConsoleError(std::string(key) + ".slot must be a whole number");
    // Judged as given, never cut to an int first: slot 2^32 is no slot 0.
    const Json& given = p["slot"];
    // An unsigned value above INT64_MAX would wrap when read as signed: 18446744073709551615 would
    // turn into -1. Pinned to INT64_MAX it fails both range checks below, and the message still
    // prints the number as given.
    const int64_t slot = given.is_number_unsigned() && given.get<uint64_t>() > uint64_t(INT64_MAX)
                             ? INT64_MAX
                             : given.get<int64_t>();
    // Equipment is keyed by 10, 20 and so on, so its size says nothing about which slots are
    // valid. The 32-bit test has to come before the cast, or 2^32 + 10 would pass as slot 10.
    if (out.inventory->type == InventoryType::Equipment) {
        if (slot < INT32_MIN || slot > INT32_MAX || !IsEquipKey(static_cast<int>(slot)))
            throw ConsoleError(std::string(key) + ".slot " + given.dump() +
                               " is not an equipment slot (10, 20 ... 100)");
    } else if (slot < 0 || slot >= out.inventory->size) {
        throw ConsoleError(std::string(key) + ".slot " + given.dump() + " is out of range 0.." +
                           std::to_string(out.inventory->size - 1));
    }
    out.slot = static_cast<int>(slot);
    return out;
}

// The slot a panel shows for that place, or a slot made for the move and dropped after it.
ItemSlot* SlotsConsoleSlotFor(const SlotsConsolePlace& p, engine::Object*& temp) {
    // When a panel shows the slot, temp stays null, which tells the caller there is nothing to
    // destroy.
    if (ItemSlotPanel* panel = ItemSlotPanel::Get(p.inventory->uid))
        if (ItemSlot* s = panel->GetSlotByIndex(p.slot)) return s;
    temp = engine::Object::Create("console_slot");
    auto* s = temp->AddComponent<ItemSlot>();
    s->SetSlot(p.inventory->type, p.inventory->uid, p.slot);
    return s;
}

// Reduces an inventory to the values a move can change, keyed by slot number, so that two
// snapshots can be compared. Null entries are left out and so look the same as absent ones.
Json Snapshot(const InventoryData& inv) {
    Json out = Json::object();
    for (const auto& [slot, s] : inv.items)
        if (s) out[std::to_string(slot)] = {s->item_id, s->quantity, s->durability, s->uid};
    return out;
}

// Checks both places and the quantity before touching anything, then moves part of a stack through
// MovePart or a whole one through the drag path, and reports whether either inventory changed.
Json MoveItem(const Json& args) {
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    if (!player) throw ConsoleError("no player");
    const SlotsConsolePlace from = ReadPlace(args, "from");
    const SlotsConsolePlace to = ReadPlace(args, "to");
    const InventoryItemData* stack = from.inventory->GetInventoryItem(from.slot);
    if (!stack || stack->quantity <= 0 || stack->item_id.empty())
        throw ConsoleError("from.slot " + std::to_string(from.slot) + " holds nothing");
    // Without a quantity argument the whole stack moves.
    int quantity = stack->quantity;
    if (args.contains("quantity"))
        quantity = engine::Console::Integer(args, "quantity", 1, stack->quantity, stack->quantity);
    if (from.inventory == to.inventory && from.slot == to.slot)
        throw ConsoleError("from and to are the same slot");

    // Must be taken before the move, as the answer rests on comparing it with the state
    // afterwards. Within one inventory both halves are the same snapshot, which does no harm.
    const Json before = {Snapshot(*from.inventory), Snapshot(*to.inventory)};
    // From a stack of 10, a quantity of 4 is a split, while 10 takes the drag branch, where the
    // target may also combine or swap. This is the last read of stack, which the move may leave
    // pointing at an entry that is gone.
    if (quantity < stack->quantity) {
        // A part of a stack is what splitting it onto the other slot does.
        if (!InventoryTools::MovePart(from.inventory, from.slot, to.inventory, to.slot, quantity))
            throw ConsoleError("cannot put " + std::to_string(quantity) + " there");
    } else {
        engine::Object* temp_from = nullptr;
        engine::Object* temp_to = nullptr;
        ItemSlot* a = SlotsConsoleSlotFor(from, temp_from);
        ItemSlot* b = SlotsConsoleSlotFor(to, temp_to);
        // The source's panel handles the drag when there is one, so rules of that panel apply.
        // Otherwise Combine is called directly with the destination panel's one-item limit, or
        // none if it has no panel, and the selection is cancelled here.
        if (ItemSlotPanel* panel = a->GetItemPanel()) {
            panel->OnDragTo(a, b);
        } else {
            ItemSlotPanel* dest = b->GetItemPanel();
            InventoryTools::Combine(player, a, b, dest && dest->limit_one_item);
            if (PlayerUI* ui = PlayerUI::Get(player->player_id)) ui->CancelSelection();
        }
        // Destroyed only after the move, which still works on these slots. Slots that belong to a
        // panel are left alone.
        if (temp_from) engine::Object::Destroy(temp_from);
        if (temp_to) engine::Object::Destroy(temp_to);
    }
    const Json after = {Snapshot(*from.inventory), Snapshot(*to.inventory)};
    // A drag that changes nothing is no error: it answers with moved set to false.
    return Json{{"moved", before != after}};
}

// The comma operator runs Register during static initialization and leaves true as the value.
const bool kSlotsConsoleRegistered = (SlotsConsole::Register(), true);

}  // namespace

void SlotsConsole::Register() {
    (void)kSlotsConsoleRegistered;
    engine::Console::Register("move_item", MoveItem);
}

}  // namespace Kestrow
