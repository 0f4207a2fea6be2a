// Creatures in the automation console: their count in `state`, their hit points and state in
// `find`, the `creature` op that hurts one as the player's blow would, and `spawn_creature`.
#include "kestrow/world/CreatureConsole.h"

#include <cmath>
#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/controls/PhysicsTool.h"
#include "kestrow/data/CharacterData.h"
#include "kestrow/data/WorldBounds.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/ActionLibrary.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Bird.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Pet.h"
#include "kestrow/world/SAction.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
using Json = engine::Console::Json;
using engine::ConsoleError;

// Looks the value up in the enum's name table. One without an entry comes back as its number, so 7
// would give "7" instead of failing.
template <class E>
std::string NameOf(E value) {
    for (const auto& [v, name] : engine::EnumNames<E>::values)
        if (v == value) return name;
    return std::to_string(static_cast<int>(value));
}

// Applies the damage first, then the pet order, and answers with the creature's resulting state.
// Each part is optional, and a call with only a uid just reads. Errors are thrown as they are met,
// so damage already dealt stays when the pet order is then refused.
Json CreatureOp(const Json& args) {
    auto it = args.find("uid");
    if (it == args.end() || !it->is_string()) throw ConsoleError("uid must be a string");
    Selectable* s = Selectable::GetByUID(it->get<std::string>());
    Character* c = s ? s->GetCharacter() : nullptr;
    if (!c) throw ConsoleError("no creature with uid '" + it->get<std::string>() + "'");
    Destructible* d = c->GetDestructible();
    if (args.contains("damage")) {
        // The upper bound also keeps the value well within int, so the cast loses nothing.
        int damage = static_cast<int>(engine::Console::Integer(args, "damage", 1, 1000000));
        if (!d) throw ConsoleError("that creature cannot be hurt");
        // With a player present the damage is credited to the first one; without one it is dealt
        // with no source, so the op also works in a scene that has no player.
        if (PlayerCharacter* p = PlayerCharacter::GetFirst())
            d->TakeDamage(p, damage);
        else
            d->TakeDamage(damage);
    }
    if (args.contains("pet")) {
        // The pet orders, run as the first player choosing them from the action menu.
        static const std::pair<const char*, const char*> kOrders[] = {
            {"tame", "PetTame"}, {"follow", "PetFollow"}, {"stay", "PetStay"}};
        // Checked before the value is used as text: the refusal message below calls
        // get<std::string>, which throws a JSON type error on anything else.
        if (!args["pet"].is_string()) throw ConsoleError("pet must be tame, follow or stay");
        const char* name = nullptr;
        // Translates the order into an action id, so "stay" becomes "PetStay". An unknown word
        // leaves name null and is rejected below.
        for (const auto& [order, action] : kOrders)
            if (args["pet"] == order) name = action;
        if (!name) throw ConsoleError("pet must be tame, follow or stay");
        const SAction* action = ActionLibrary::Get(name);
        PlayerCharacter* player = PlayerCharacter::GetFirst();
        // An unknown action, no player and an action that refuses this creature all give the same
        // error. CanDoAction is asked first, so the order obeys the action's own conditions.
        if (!action || !player || !action->CanDoAction(player, s))
            throw ConsoleError(std::string("that creature cannot be told to ") +
                               args["pet"].get<std::string>() + " now");
        action->DoAction(player, s);
    }
    Json out = Json::object();
    // Filled in after the damage and the order, so the reply shows their outcome.
    DescribeCreature(*c->GetObject(), out);
    out["uid"] = c->GetUID();
    engine::Vec3 pos = c->GetTransform().Position();
    out["pos"] = {pos.x, pos.y, pos.z};
    return out;
}

// Makes a creature as crafting or taming would: a trained one, saved with the game.
Json SpawnOp(const Json& args) {
    auto it = args.find("id");
    if (it == args.end() || !it->is_string()) throw ConsoleError("id must be a creature id");
    const CharacterData* data = CharacterData::Get(it->get<std::string>());
    if (!data) throw ConsoleError("no creature with id '" + it->get<std::string>() + "'");
    auto p = args.find("pos");
    // The size and each element are tested first, so a bad position gives a readable console error
    // rather than a JSON conversion exception.
    if (p == args.end() || !p->is_array() || p->size() != 3 || !(*p)[0].is_number() || !(*p)[1].is_number() ||
        !(*p)[2].is_number())
        throw ConsoleError("pos must be [x, y, z]");
    engine::Vec3 pos{(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>()};
    if (!WorldBounds::Contains(pos))
        throw ConsoleError("pos must be inside the world (" + WorldBounds::Describe() + ")");
    engine::Vec3 ground;
    // Drops the requested point onto the ground if some is found; otherwise the creature is made
    // at the point as given.
    if (PhysicsTool::FindGroundPosition(pos, 50, ground)) pos = ground;
    Character* c = Character::Create(data, pos);
    if (!c) throw ConsoleError("creature '" + data->id + "' cannot be made here");
    // Reports the position after the ground search, which may differ from the one requested.
    return Json{{"uid", c->GetUID()}, {"pos", {pos.x, pos.y, pos.z}}};
}

// The initialiser runs during static initialisation and exists for its side effect: it registers
// the state provider and both ops.
const bool kCreatureConsoleRegistered = [] {
    engine::Console::AddStateProvider("creatures", [](Json& s) {
        int alive = 0;
        for (Character* c : Character::GetAll())
            if (!c->IsDead()) alive++;
        s["creatures"] = alive;
        Json pets = Json::array();
        for (Pet* p : Pet::GetAll()) {
            // Lists only living pets that have a master; an untamed one is left out here.
            if (!p->HasMaster() || p->IsDead()) continue;
            const Character* c = p->GetCharacter();
            engine::Vec3 pos = p->GetTransform().Position();
            pets.push_back({{"uid", p->GetUID()},
                            {"id", c && c->data ? c->data->id : ""},
                            {"pos", {pos.x, pos.y, pos.z}},
                            {"following", p->IsFollow()},
                            {"state", NameOf(p->GetState())}});
        }
        s["pets"] = pets;
    });
    engine::Console::Register("creature", CreatureOp);
    engine::Console::Register("spawn_creature", SpawnOp);
    return true;
}();
}  // namespace

// Adds fields to out without clearing it, so callers can merge them into a larger answer. An
// object with none of these components adds nothing.
void DescribeCreature(const engine::Object& o, Json& out) {
    (void)kCreatureConsoleRegistered;
    if (const Destructible* d = o.GetComponent<Destructible>()) {
        out["hp"] = d->hp;
        out["max_hp"] = d->GetMaxHP();
    }
    // The behaviours are tested before the plain Character, because they drive a Character body;
    // testing that first would report them all as "character".
    if (const AnimalWild* a = o.GetComponent<AnimalWild>()) {
        out["creature"] = "animal";
        // Death overrides the stored state, so a dead animal reads as dead whatever GetState still
        // returns.
        out["state"] = NameOf(a->IsDead() ? AnimalState::Dead : a->GetState());
        out["behavior"] = NameOf(a->behavior);
    } else if (const Bird* b = o.GetComponent<Bird>()) {
        out["creature"] = "bird";
        out["state"] = NameOf(b->GetState());
    } else if (const Pet* p = o.GetComponent<Pet>()) {
        out["creature"] = "pet";
        out["state"] = NameOf(p->GetState());
        out["tamed"] = p->HasMaster();
    } else if (o.GetComponent<Character>()) {
        out["creature"] = "character";
    }
}

}  // namespace Kestrow
