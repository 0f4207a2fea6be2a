// Creatures in the automation console: their count in `state`, their hit points and state in
// `find`, and the `creature` op that hurts one as the player's blow would.
#include "kestrow/world/CreatureConsole.h"

#include <string>

#include "engine/scene/Object.h"
#include "engine/scene/Reflection.h"
#include "kestrow/player/PlayerCharacter.h"
#include "kestrow/world/AnimalWild.h"
#include "kestrow/world/Bird.h"
#include "kestrow/world/Character.h"
#include "kestrow/world/Destructible.h"
#include "kestrow/world/Selectable.h"

namespace Kestrow {
namespace {
using Json = engine::Console::Json;
using engine::ConsoleError;

template <class E>
std::string NameOf(E value) {
    for (const auto& [v, name] : engine::EnumNames<E>::values)
        if (v == value) return name;
    return std::to_string(static_cast<int>(value));
}

Json CreatureOp(const Json& args) {
    auto it = args.find("uid");
    if (it == args.end() || !it->is_string()) throw ConsoleError("uid must be a string");
    Selectable* s = Selectable::GetByUID(it->get<std::string>());
    Character* c = s ? s->GetCharacter() : nullptr;
    if (!c) throw ConsoleError("no creature with uid '" + it->get<std::string>() + "'");
    Destructible* d = c->GetDestructible();
    if (args.contains("damage")) {
        int damage = static_cast<int>(engine::Console::Integer(args, "damage", 1, 1000000));
        if (!d) throw ConsoleError("that creature cannot be hurt");
        if (PlayerCharacter* p = PlayerCharacter::GetFirst())
            d->TakeDamage(p, damage);
        else
            d->TakeDamage(damage);
    }
    Json out = Json::object();
    DescribeCreature(*c->GetObject(), out);
    return out;
}

const bool kRegistered = [] {
    engine::Console::AddStateProvider("creatures", [](Json& s) {
        int alive = 0;
        for (Character* c : Character::GetAll())
            if (!c->IsDead()) alive++;
        s["creatures"] = alive;
    });
    engine::Console::Register("creature", CreatureOp);
    return true;
}();
}  // namespace

void DescribeCreature(const engine::Object& o, Json& out) {
    (void)kRegistered;
    if (const Destructible* d = o.GetComponent<Destructible>()) {
        out["hp"] = d->hp;
        out["max_hp"] = d->GetMaxHP();
    }
    if (const AnimalWild* a = o.GetComponent<AnimalWild>()) {
        out["creature"] = "animal";
        out["state"] = NameOf(a->IsDead() ? AnimalState::Dead : a->GetState());
        out["behavior"] = NameOf(a->behavior);
    } else if (const Bird* b = o.GetComponent<Bird>()) {
        out["creature"] = "bird";
        out["state"] = NameOf(b->GetState());
    } else if (o.GetComponent<Character>()) {
        out["creature"] = "character";
    }
}

}  // namespace Kestrow
