// The automation console's `actions` and `act`: what the action menus offer the first player
// on an object or an inventory stack, and a choice in them, through the menus' own rules.
#include <climits>
#include <map>
#include <string>

#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "kestrow/data/DataEnums.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/SAction.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/actions/ActionMenu.h"

namespace Kestrow {
namespace {

using Json = engine::Console::Json;

// Throws instead of returning null, so callers use the pointer unchecked. Both commands call it
// first, which means a missing player is reported before any argument is read.
PlayerCharacter* Player() {
    PlayerCharacter* p = PlayerCharacter::GetFirst();
    if (!p) throw engine::ConsoleError("no player");
    return p;
}

// A missing, non-string or empty argument gives the same error. The type test has to come before
// get<std::string>(), which would throw the JSON library's own exception on a number or an object.
std::string StringArg(const Json& args, const char* name) {
    auto it = args.find(name);
    if (it == args.end() || !it->is_string() || it->get<std::string>().empty())
        throw engine::ConsoleError(std::string(name) + " must be a non-empty string");
    return it->get<std::string>();
}

// Linear scan in which the first match wins. Destroyed objects are passed over before their uid is
// compared, so one that is still listed cannot be returned. Never returns null: an unknown uid
// throws.
Selectable* FindObject(const std::string& uid) {
    for (Selectable* s : Selectable::GetAll())
        if (s && !s->GetObject()->IsDestroyed() && s->GetUID() == uid) return s;
    throw engine::ConsoleError("no object with uid " + uid);
}

// Slot panels keep one slot per place they show, so a timed action's slot is still the one it
// began on; the console keeps one for each inventory place it was asked about.
ItemSlot* ActionConsoleSlotFor(InventoryData* inv, int index) {
    // Function-local static, so the slots outlive the command that made them and a later call gets
    // the same one. Index 3 of inventory "abc" is kept under "abc#3".
    static std::map<std::string, engine::Ref<ItemSlot>> slots;
    std::string key = inv->uid + "#" + std::to_string(index);
    // operator[] inserts an empty Ref for a new key, so a place asked about for the first time and
    // one whose slot has since been destroyed both go through the creation branch below.
    engine::Ref<ItemSlot>& ref = slots[key];
    if (!ref.get() || ref->IsDestroyed()) {
        engine::Object* o = engine::Object::Create("ConsoleSlot " + key);
        ref = o->AddComponent<ItemSlot>();
    }
    // Done on every call, for reused slots too, so the slot is bound to the inventory's current
    // type, uid and index before it is handed out.
    ref->SetSlot(inv->type, inv->uid, index);
    return ref.get();
}

// The stack named by `inventory` and `slot`; refused when either does not exist.
ItemSlot* FindSlot(const Json& args) {
    std::string uid = StringArg(args, "inventory");
    PlayerData* data = PlayerData::Get();
    // A missing save, an unknown uid and an empty record all end as a null inv, and so share one
    // error.
    const auto* rec = data ? data->inventories.Find(uid) : nullptr;
    InventoryData* inv = rec ? rec->get() : nullptr;
    if (!inv) throw engine::ConsoleError("no inventory " + uid);
    int index = 0;
    if (inv->type == InventoryType::Equipment) {
        // For equipment the number is an EquipSlot value, not a position below the inventory's
        // size. The range is therefore left wide, and the value is accepted only if it is not None
        // and has an enum name.
        index = static_cast<int>(engine::Console::Integer(args, "slot", 0, INT32_MAX));
        auto eslot = static_cast<EquipSlot>(index);
        if (eslot == EquipSlot::None || EnumToString(eslot).empty())
            throw engine::ConsoleError("no equipment slot " + std::to_string(index));
    } else {
        // A size of 12 allows 0 to 11. The max keeps the upper bound from going below the lower
        // one when the size is 0; slot 0 then passes here and is left to the check for an item
        // below.
        index = static_cast<int>(engine::Console::Integer(args, "slot", 0, std::max(inv->size - 1, 0)));
    }
    // An empty place is refused, so both commands can count on a slot that holds a stack.
    if (!inv->GetInventoryItem(index))
        throw engine::ConsoleError("nothing in slot " + std::to_string(index) + " of " + uid);
    return ActionConsoleSlotFor(inv, index);
}

// The two flags are equal when both keys are given or neither is, and both cases are refused. Only
// presence is tested here; the values are checked by StringArg when they are read.
bool NamesObject(const Json& args) {
    bool has_uid = args.contains("uid"), has_inv = args.contains("inventory");
    if (has_uid == has_inv) throw engine::ConsoleError("give either uid, or inventory and slot");
    return has_uid;
}

// The id is the action's name, which is what Pick compares with the "action" argument of `act`;
// the title is for display only.
Json ActionConsoleList(const std::vector<const SAction*>& actions) {
    Json out = Json::array();
    for (const SAction* a : actions) out.push_back({{"id", a->name}, {"title", a->GetTitle()}});
    return out;
}

std::string ActionConsoleNames(const std::vector<const SAction*>& actions) {
    std::string s;
    for (const SAction* a : actions) s += (s.empty() ? "" : ", ") + a->name;
    return s.empty() ? "none" : s;
}

// Searches only the actions offered at this moment, so `act` cannot run one that the menu rules
// would withhold. The match is exact, and the error lists the valid names to help the caller
// correct the request.
const SAction* Pick(const std::vector<const SAction*>& offered, const std::string& id,
                    const std::string& what) {
    for (const SAction* a : offered)
        if (a->name == id) return a;
    throw engine::ConsoleError(what + " offers no action " + id +
                               " now (offered: " + ActionConsoleNames(offered) + ")");
}

// For an object the list is returned even from far away, with in_range telling whether `act` would
// accept the distance. A stack has no distance, so its answer carries the list alone.
Json Actions(const Json& args) {
    PlayerCharacter* p = Player();
    if (NamesObject(args)) {
        Selectable* s = FindObject(StringArg(args, "uid"));
        engine::Vec3 at = s->GetClosestInteractPoint(p->GetPosition());
        return {{"actions", ActionConsoleList(ActionMenu::ObjectActions(p, s))},
                {"in_range", ActionMenu::IsNearEnough(p, s, at)}};
    }
    return {{"actions", ActionConsoleList(ActionMenu::SlotActions(p, FindSlot(args)))}};
}

// Nothing is run until every check has passed, and each failed check throws. The offer is worked
// out afresh here, so an action listed by an earlier `actions` call can be refused if the state
// has changed since.
Json Act(const Json& args) {
    PlayerCharacter* p = Player();
    std::string id = StringArg(args, "action");
    if (NamesObject(args)) {
        std::string uid = StringArg(args, "uid");
        Selectable* s = FindObject(uid);
        const SAction* action = Pick(ActionMenu::ObjectActions(p, s), id, uid);
        // The point is computed once and used for both the range test and the run, so the action
        // happens at the place that was found near enough.
        engine::Vec3 at = s->GetClosestInteractPoint(p->GetPosition());
        // The world menu closes once the player is this far off, so nothing is chosen from there.
        if (!ActionMenu::IsNearEnough(p, s, at))
            throw engine::ConsoleError("too far from " + uid + " to use it");
        if (p->IsBusy()) throw engine::ConsoleError("the player is busy");
        ActionMenu::RunObjectAction(p, s, action, at);
        return {{"action", id}};
    }
    ItemSlot* slot = FindSlot(args);
    const SAction* action = Pick(ActionMenu::SlotActions(p, slot), id,
                                 "slot " + std::to_string(slot->index) + " of " + slot->inventory_uid);
    ActionMenu::RunSlotAction(p, slot, action);
    return {{"action", id}};
}

// Initialising this constant registers both commands as a side effect; the returned true only
// gives it a value.
const bool kActionConsoleRegistered = [] {
    engine::Console::Register("actions", Actions);
    engine::Console::Register("act", Act);
    return true;
}();

}  // namespace
}  // namespace Kestrow
