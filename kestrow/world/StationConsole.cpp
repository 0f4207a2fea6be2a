// Console ops for the camp's stations: place one, read its state, use one with an item.
#include <cmath>

#include "engine/console/Console.h"
#include "engine/scene/Object.h"
#include "engine/scene/Template.h"
#include "kestrow/data/ConstructionData.h"
#include "kestrow/data/GroupData.h"
#include "kestrow/data/ItemData.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/game/UniqueID.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/save/InventoryData.h"
#include "kestrow/save/PlayerData.h"
#include "kestrow/ui/ItemSlot.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/Construction.h"
#include "kestrow/world/Door.h"
#include "kestrow/world/ExitZone.h"
#include "kestrow/world/Firepit.h"
#include "kestrow/world/Furnace.h"
#include "kestrow/world/MAction.h"
#include "kestrow/world/Selectable.h"
#include "kestrow/world/Storage.h"
#include "kestrow/world/TowerAttack.h"
#include "kestrow/world/Trap.h"
#include "kestrow/world/WorldSpawn.h"

namespace Kestrow {
namespace {
using Json = engine::Console::Json;
using engine::ConsoleError;

// Reads exactly three finite numbers, so callers can use the result in positions without testing
// it again. A missing key, two elements or a string inside all throw the same message.
engine::Vec3 StationConsoleReadVec3(const Json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_array() || it->size() != 3)
        throw ConsoleError(std::string(key) + " must be [x, y, z]");
    engine::Vec3 v;
    for (int i = 0; i < 3; ++i) {
        // Finiteness is tested after narrowing to float: 1e39 is a finite double but becomes
        // infinity as a float, and is refused.
        if (!(*it)[i].is_number() || !std::isfinite((*it)[i].get<float>()))
            throw ConsoleError(std::string(key) + " must be [x, y, z]");
        v[i] = (*it)[i].get<float>();
    }
    return v;
}

std::string StationConsoleReadString(const Json& args, const char* key) {
    auto it = args.find(key);
    if (it == args.end() || !it->is_string() || it->get<std::string>().empty())
        throw ConsoleError(std::string(key) + " must be a non-empty string");
    return it->get<std::string>();
}

// Never returns null: an unknown uid, an object already destroyed and one without a Selectable all
// throw. Callers rely on this and dereference the result at once.
Selectable* StationConsoleReadTarget(const Json& args) {
    std::string uid = StationConsoleReadString(args, "uid");
    engine::Object* o = UniqueID::GetByID(uid);
    Selectable* s = o && !o->IsDestroyed() ? o->GetComponent<Selectable>() : nullptr;
    if (!s) throw ConsoleError("no object with uid " + uid);
    return s;
}

Json StationConsoleVec(const engine::Vec3& v) { return Json::array({v.x, v.y, v.z}); }

// Builds the reply from whichever components sit on the object. Each adds its own key, so a
// missing "fire" or "door" means the object has no such component, not that it is out or shut.
Json StationConsoleDescribe(Selectable& s) {
    engine::Object* o = s.GetObject();
    Json out{{"uid", s.GetUID()}, {"pos", StationConsoleVec(o->GetTransform().Position())}};
    Json groups = Json::array();
    for (const GroupData* g : s.GetGroups())
        if (g) groups.push_back(g->group_id);
    out["groups"] = groups;
    if (auto* f = o->GetComponent<Firepit>()) out["fire"] = {{"on", f->IsOn()}, {"fuel", f->GetFuel()}};
    // An idle furnace still reports an item, as an empty string, so the reply keeps the same shape
    // whether or not something is melting.
    if (auto* f = o->GetComponent<Furnace>())
        out["furnace"] = {{"item", f->CurrentItem() ? f->CurrentItem()->id : std::string()},
                          {"quantity", f->CurrentQuantity()},
                          {"timer", f->Timer()},
                          {"duration", f->Duration()},
                          {"space", f->CountItemSpace()}};
    if (auto* t = o->GetComponent<Trap>()) out["trap"] = {{"active", t->IsActive()}};
    if (auto* t = o->GetComponent<TowerAttack>())
        out["tower"] = {
            {"timer", t->GetTimer()}, {"cooldown", t->attack_cooldown}, {"range", t->attack_range}};
    if (auto* st = o->GetComponent<Storage>())
        out["storage"] = {{"inventory", st->GetUID()}, {"size", st->storage_size}};
    if (auto* d = o->GetComponent<Door>()) out["door"] = {{"opened", d->IsOpened()}};
    if (auto* z = o->GetComponent<ExitZone>())
        out["exit_zone"] = {
            {"scene", z->scene}, {"go_to_index", z->go_to_index}, {"entry_index", z->entry_index}};
    return out;
}

// All arguments are checked before anything is built, so a refused call leaves nothing behind in
// the world. Both ways of building answer with the uid, which the other two ops take to find the
// object.
Json StationConsolePlace(const Json& args) {
    std::string id = StationConsoleReadString(args, "id");
    const ConstructionData* data = ConstructionData::Get(id);
    if (!data || !data->construction_template.IsSet()) throw ConsoleError("no construction with id " + id);
    engine::Vec3 pos = StationConsoleReadVec3(args, "pos");
    if (!WorldBounds::Contains(pos))
        throw ConsoleError("pos must be inside the world (" + WorldBounds::Describe() + ")");
    float yaw = 0;
    if (args.contains("rotation")) {
        // Tested as a double so that large but finite angles get through to the reduction below.
        // fmod keeps the sign: 450 becomes 90 and -450 becomes -90, which is the same turn as 270.
        if (!args["rotation"].is_number() || !std::isfinite(args["rotation"].get<double>()))
            throw ConsoleError("rotation must be a number of degrees");
        // Turned into one turn before it becomes a float, which 1e308 degrees would not fit.
        yaw = static_cast<float>(std::fmod(args["rotation"].get<double>(), 360.0));
    }
    engine::Quat rot = engine::math::Euler(engine::Vec3(0, yaw, 0));
    // A template that is a construction is built as one (saved); any other is set down as it is.
    if (Construction* c = Construction::Create(data, pos, rot)) return Json{{"uid", c->GetUID()}};
    // The uid is made first and handed to the instance, so the reply can name the object without
    // searching it for an id.
    std::string uid = UniqueID::GenerateUniqueID();
    engine::Object* o = WorldSpawn::Instantiate(data->construction_template.name, pos, rot, nullptr, uid);
    if (!o) throw ConsoleError("could not build " + id);
    return Json{{"uid", uid}};
}

// Has two forms. Without "inventory" the action is done on the target directly; with it, the stack
// in that inventory's slot is used on the target, which only an MAction can do. Either way
// CanDoAction is asked first, and a refusal is an error rather than a silent no-op.
Json Use(const Json& args) {
    Selectable* target = StationConsoleReadTarget(args);
    std::string name = StationConsoleReadString(args, "action");
    const SAction* action = ActionLibrary::Get(name);
    if (!action) throw ConsoleError("no action named " + name);
    PlayerCharacter* player = PlayerCharacter::GetFirst();
    if (!player) throw ConsoleError("no player");
    // Null for a plain action; this one pointer decides which of the two forms is allowed.
    const auto* merge = dynamic_cast<const MAction*>(action);
    if (!args.contains("inventory")) {
        if (merge) throw ConsoleError(name + " needs an inventory and a slot");
        if (!action->CanDoAction(player, target)) throw ConsoleError(name + " is not possible now");
        action->DoAction(player, target);
        return Json::object();
    }
    std::string inv_uid = StationConsoleReadString(args, "inventory");
    if (!InventoryData::Exists(inv_uid)) throw ConsoleError("no inventory " + inv_uid);
    // The default of -1 lies outside the accepted 0 to 9999, so the next line can tell a missing
    // slot from slot 0.
    int slot = static_cast<int>(engine::Console::Integer(args, "slot", 0, 9999, -1));
    if (slot < 0) throw ConsoleError("slot is needed with an inventory");
    PlayerData* pdata = PlayerData::Get();
    // With no player data inv stays null, and the call ends in the same error as an empty slot.
    InventoryData* inv = pdata ? pdata->inventories.Find(inv_uid)->get() : nullptr;
    if (!inv || !inv->GetInventoryItem(slot))
        throw ConsoleError("no stack in " + inv_uid + " slot " + std::to_string(slot));
    if (!merge) throw ConsoleError(name + " is not used with an item");
    // The slot a panel would hand the action, for this call only.
    engine::Object* holder = engine::Object::Create("ConsoleSlot");
    // ItemSlot is a component, so it needs an object to live on; the holder exists only to carry
    // it.
    auto* item_slot = holder->AddComponent<ItemSlot>();
    item_slot->SetSlot(inv->type, inv_uid, slot);
    // The answer is kept rather than thrown on at once, so that the holder is destroyed on refusal
    // too; the error follows after the cleanup.
    bool ok = merge->CanDoAction(player, item_slot, target);
    if (ok) merge->DoAction(player, item_slot, target);
    engine::Object::Destroy(holder);
    if (!ok) throw ConsoleError(name + " is not possible now");
    return Json::object();
}

// Registers the three ops during static initialisation; the constant itself holds nothing of use.
[[maybe_unused]] const bool stationConsoleRegistered = [] {
    engine::Console::Register("place_station", StationConsolePlace);
    // Dereferencing is fine without a test because StationConsoleReadTarget throws when there is
    // no target.
    engine::Console::Register(
        "station", [](const Json& args) { return StationConsoleDescribe(*StationConsoleReadTarget(args)); });
    engine::Console::Register("use_station", Use);
    return true;
}();

}  // namespace
}  // namespace Kestrow
